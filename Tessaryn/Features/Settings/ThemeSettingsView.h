#pragma once

#include "Features/Settings/ThemeNameSheet.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QMessageBox;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;

namespace Tessaryn {

class ThemeEditorView;
class ThemeManager;

class ThemePaneState;
class ThemePreviewStrip;
class ThemeSelectorList;

// The settings window's theme pane: the theme list on the left; on the right the
// active theme's name with "Edit JSON" and "Reload" (for a user theme with a file),
// or "Duplicate to Customize" (for a built-in theme), its preview strip and its editor.
// A built-in theme shows the editor dimmed and inert. A theme file that could not be
// written is reported in an alert.
class ThemeSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit ThemeSettingsView(ThemeManager &themeManager, QWidget *parent = nullptr);
    ~ThemeSettingsView() override;

    ThemePaneState &state() const { return *m_state; }
    ThemeSelectorList *list() const { return m_list; }
    ThemeEditorView *editor() const { return m_editor; }
    ThemePreviewStrip *preview() const { return m_preview; }
    QLabel *titleLabel() const { return m_title; }
    QPushButton *editJsonButton() const { return m_editJson; }
    QPushButton *reloadButton() const { return m_reload; }
    QPushButton *duplicateButton() const { return m_duplicate; }
    QWidget *editorArea() const { return m_editorArea; }
    ThemeNameSheet *duplicateSheet() const { return m_sheet; }

    // Opens a file with the user's default application; DesktopOpener unless
    // replaced (tests).
    void setFileOpener(std::function<void(const QString &)> opener) { m_openFile = std::move(opener); }

private:
    void refresh();
    void syncSheet();
    void showWriteFailed(const QString &message);

    ThemePaneState *m_state;
    ThemeSelectorList *m_list;
    QLabel *m_title;
    QPushButton *m_editJson;
    QPushButton *m_reload;
    QWidget *m_editorArea;
    ThemePreviewStrip *m_preview;
    ThemeEditorView *m_editor;
    QPushButton *m_duplicate;
    QPointer<ThemeNameSheet> m_sheet;
    QPointer<QPropertyAnimation> m_dimAnimation;
    QPointer<QMessageBox> m_writeFailedAlert;
    std::function<void(const QString &)> m_openFile;
};

} // namespace Tessaryn
