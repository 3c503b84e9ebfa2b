#pragma once

#include "Core/Editor/StatusBar/StatusBarContent.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace Markloom {
class SettingsStore;
class WebViewContext;
}
namespace Tessaryn {

class AppSettings;
class BlockTypePicker;

// The one-line strip under an editor: the block type picker (while
// "statusBar.blockTypePicker" is on), the document's word, character and line counts,
// and, when it has task items, a button that counts them and hides or shows the
// completed ones ("editor.hideCompletedTasks", shared by every editor of the process).
// Every number comes from the editor context's plugins; the bar keeps no state. In a
// pane too narrow for all of them, the items that do not fit whole are left out,
// from the last one on.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    // No text colour: the secondary text colour; no background: the window's.
    // `settings`: the store of the in-memory setting (none: the shared store).
    StatusBar(Markloom::WebViewContext *context, std::optional<QColor> textColor, std::optional<QColor> backgroundColor,
              AppSettings &appSettings, Markloom::SettingsStore *settings = nullptr, QWidget *parent = nullptr);

    void setColors(std::optional<QColor> textColor, std::optional<QColor> backgroundColor);

    Markloom::WebViewContext *context() const { return m_context; }
    // What the bar shows now, in order (for tests and accessibility).
    QList<StatusBarItem> items() const { return m_items; }
    QString itemText(int index) const;
    BlockTypePicker *picker() const { return m_picker; }
    QToolButton *taskButton() const { return m_taskButton; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitItems();
    std::optional<StatusBarCounts> counts() const;
    bool showsPicker() const;
    bool hidesCompletedTasks() const;
    void toggleCompletedTasks();
    void refresh();
    void rebuild();
    QColor textColor() const;

    QPointer<Markloom::WebViewContext> m_context;
    AppSettings &m_appSettings;
    Markloom::SettingsStore &m_settings;
    std::optional<QColor> m_textColor;
    std::optional<QColor> m_backgroundColor;
    QHBoxLayout *m_layout;
    QList<StatusBarItem> m_items;
    QList<QWidget *> m_itemWidgets;
    BlockTypePicker *m_picker = nullptr;
    QToolButton *m_taskButton = nullptr;
};

} // namespace Tessaryn
