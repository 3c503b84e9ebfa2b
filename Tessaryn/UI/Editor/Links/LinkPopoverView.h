#pragma once

#include "Core/Editor/LinkPopover/LinkPopoverModel.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace Tessaryn {

class AppSettings;
class LinkTargetField;
class LinkTargetPanel;
class PopoverTextField;
class SizeField;

// The content of the link and embed popover: the mode bar (display or alt text,
// target, size, raw Markdown), the header row with the field of the current mode and
// the open and unlink (or remove) buttons, and the file search below the target while
// it is open. Shows a LinkPopoverModel and forwards the user's actions to it.
class LinkPopoverView : public QWidget {
    Q_OBJECT
public:
    // Takes the model. `settings` holds the mode-bar setting (the application's when absent).
    explicit LinkPopoverView(std::unique_ptr<LinkPopoverModel> model, AppSettings *settings = nullptr,
                             QWidget *parent = nullptr);
    ~LinkPopoverView() override;

    LinkPopoverModel &model() { return *m_model; }
    bool modeBarEnabled() const;
    QWidget *modeBar() const { return m_modeBar; }
    QAbstractButton *segment(LinkPopoverModel::FieldMode mode) const;
    QLabel *leadingIcon() const { return m_leadingIcon; }
    QWidget *currentField() const { return m_field; }
    QToolButton *openButton() const { return m_open; }
    QToolButton *unlinkButton() const { return m_unlink; }
    LinkTargetPanel *pickerPanel() const { return m_pickerPanel; }

    QSize sizeHint() const override;

signals:
    // The view's wanted size changed (fields, picker, mode bar).
    void contentChanged();

private:
    void rebuildModeBar();
    void rebuildField();
    void refresh();

    std::unique_ptr<LinkPopoverModel> m_model;
    AppSettings &m_settings;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_modeBar = nullptr;
    QFrame *m_modeBarDivider = nullptr;
    QButtonGroup *m_segments = nullptr;
    QHBoxLayout *m_row = nullptr;
    QLabel *m_leadingIcon = nullptr;
    QPointer<QWidget> m_field;
    QToolButton *m_open = nullptr;
    QToolButton *m_unlink = nullptr;
    QFrame *m_pickerDivider = nullptr;
    LinkTargetPanel *m_pickerPanel = nullptr;
};

} // namespace Tessaryn
