#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace Markloom {
class WebViewContext;
}
namespace Panorel {
class PanorelLeafCacheHandle;
}

namespace Tessaryn {

class ContentActivityWatcher;
class DocumentFailureNotice;
class DocumentManager;
class EditorViewWrapper;
class NoteKeyboard;
class NoticeBar;
class ThemeManager;
class WorkspaceState;

// The content of a tab that edits a document: the theme's background and, once the
// document is loaded, the tab's editor web view above its status bar, with a strip above
// them while the text does not reach its file and another once the editor had to restart
// (until the tab leaves the note), with Try Again when it stopped restarting, and one while
// the editor does not respond, saying what was typed that never reached the note, and one
// while what is typed waits for the rest of a long note still arriving; a document that could not be opened
// leaves the reason in its place. Selecting the tab in its pane gives it the keyboard
// (which its text takes, as the pane's focus proxy, once the page shows the document;
// NoteKeyboard), deselecting it
// closes the editor's overlays; the document is saved when the application is about to
// quit, and a change another program made to the open file is put to the user as the
// document manager decides. Owns neither the editor context nor the web view.
class EditorPaneView : public QWidget {
    Q_OBJECT
public:
    // `leafCache`: the tab area's cache, which keeps the tab's web view when the pane is
    // built again (none outside an area); `themes` gives the colours (none: the
    // system's); `tabAddress`: the tab's address now, which the document shows once loaded
    // (none: whatever the document shows is the tab's).
    EditorPaneView(const QString &tabKey, WorkspaceState *workspaceState, Markloom::WebViewContext *context,
                   std::shared_ptr<DocumentManager> documentManager, ThemeManager *themes,
                   std::weak_ptr<Panorel::PanorelLeafCacheHandle> leafCache,
                   std::function<std::optional<QUrl>()> tabAddress = {}, QWidget *parent = nullptr);
    ~EditorPaneView() override;

    const QString &tabKey() const { return m_tabKey; }
    // The editor and status bar; none while the document is not loaded.
    EditorViewWrapper *wrapper() const { return m_wrapper; }
    // Whether the editor has painted the tab's document (once is enough).
    bool showsDocument() const { return m_showsDocument; }
    // The tab's address changed: the document will follow it.
    void tabAddressChanged();

signals:
    // The editor painted the tab's document for the first time.
    void documentShown();

private:
    void documentPresenceChanged();
    void noticesChanged();
    void tryTheEditorAgain();
    void documentSent();
    void waitForTheFirstScreen();
    void markDocumentShown();
    void applyTheme();

    QString m_tabKey;
    QPointer<WorkspaceState> m_workspaceState;
    QPointer<Markloom::WebViewContext> m_context;
    std::shared_ptr<DocumentManager> m_documentManager;
    QPointer<ThemeManager> m_themes;
    std::weak_ptr<Panorel::PanorelLeafCacheHandle> m_leafCache;
    ContentActivityWatcher *m_activity;
    NoteKeyboard *m_keyboard;
    EditorViewWrapper *m_wrapper = nullptr;
    DocumentFailureNotice *m_failure = nullptr;
    NoticeBar *m_unsavedNotice = nullptr;
    NoticeBar *m_restartNotice = nullptr;
    NoticeBar *m_unansweredNotice = nullptr;
    // What is typed and waits for the rest of a note still arriving, and its strip.
    QString m_keysWaitingForTheRest;
    NoticeBar *m_arrivingNotice = nullptr;
    bool m_showsDocument = false;
};

} // namespace Tessaryn
