#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QAction;
class QLabel;
class QVBoxLayout;

namespace Markloom {
class AutoFocusTextField;
}

namespace Tessaryn {

class ActionRow;
class ContentActivityWatcher;
class FileResultDelegate;
class ResultListView;
class SearchFieldChrome;
class StartPageModel;
class StartPageRows;
class WorkspaceState;

// The start page of an empty tab or an empty pane: a search field over the active
// workspace's files (its recent files while the field is empty), up to six result
// rows or a message with a row that creates the typed file, and the rows "New Draft"
// and "Open File or Folder…". Every key goes through the search field, which takes the
// focus whenever the page is shown as, or becomes, the selected content of its pane, and
// the keyboard the page is given (its focus proxy).
// Owns its model.
class StartPageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 460;
    // The result area keeps this height, so the action rows stay put.
    static constexpr int resultAreaHeight = 250;
    // The room left and right of the column on a page of the given width.
    static int pagePadding(int pageWidth);

    // A chosen or created file is announced by the model (StartPageModel::openRequested)
    // and the host opens it where it decides; the "New Draft" row shows the title and
    // shortcut of the window's `newDraft` command, and the host makes a click on it
    // (newDraftRow) run that command.
    StartPageView(WorkspaceState *workspaceState, QAction *newDraft, QWidget *parent = nullptr);
    ~StartPageView() override;

    StartPageModel &model() const { return *m_model; }
    Markloom::AutoFocusTextField *searchField() const;
    ResultListView *resultList() const { return m_results; }
    ActionRow *createRow() const { return m_createRow; }
    QLabel *emptyMessage() const { return m_emptyMessage; }
    ActionRow *newDraftRow() const { return m_newDraftRow; }
    ActionRow *openRow() const { return m_openRow; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeColumn();
    void bindModel();
    void refreshResultArea();
    void refreshShortcuts();
    // The colours taken from the page's palette, again whenever the theme changes it.
    void followPalette();
    // Searches again when the active workspace's recent files changed.
    void followRecents();

    QPointer<WorkspaceState> m_workspaceState;
    QPointer<QAction> m_newDraft;
    StartPageModel *m_model;
    QVBoxLayout *m_pageLayout = nullptr;
    StartPageRows *m_rows;
    ContentActivityWatcher *m_activity;
    SearchFieldChrome *m_search = nullptr;
    ResultListView *m_results = nullptr;
    FileResultDelegate *m_resultDelegate = nullptr;
    ActionRow *m_createRow = nullptr;
    QLabel *m_emptyMessage = nullptr;
    ActionRow *m_newDraftRow = nullptr;
    ActionRow *m_openRow = nullptr;
    QList<QUrl> m_recents;
    QList<QMetaObject::Connection> m_recentsConnections;
};

} // namespace Tessaryn
