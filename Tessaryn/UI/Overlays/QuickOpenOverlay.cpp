#include "UI/Overlays/QuickOpenOverlay.h"

#include "Core/Overlays/QuickOpenModel.h"
#include "UI/FilePicker/FileResultDelegate.h"
#include "UI/FilePicker/ResultListView.h"
#include "UI/Overlays/SearchPalettePanel.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "ZorvelWorkspaceViews/WorkspaceTree.h"

namespace Tessaryn {

namespace {

QStringList rootPathsOf(const Zorvel::WorkspaceTree *workspaceTree)
{
    QStringList paths;
    if (workspaceTree) {
        for (const auto &root : workspaceTree->fileTree().roots())
            paths.append(root.path());
    }
    return paths;
}

} // namespace

QuickOpenOverlay::QuickOpenOverlay(const Zorvel::WorkspaceTree *workspaceTree, const QList<QUrl> &recentURLs,
                                   QWidget *host, const FileSource &source)
    : QuickOpenOverlay(rootPathsOf(workspaceTree), recentURLs, host, source)
{
}

QuickOpenOverlay::QuickOpenOverlay(const QStringList &rootPaths, const QList<QUrl> &recentURLs, QWidget *host,
                                   const FileSource &source)
    : PaletteOverlay(host)
    , m_model(new QuickOpenModel(rootPaths, recentURLs, source, this))
    , m_content(new SearchPalettePanel(QStringLiteral("magnifyingglass"), placeholder(), noMatchesMessage(), this))
{
    auto *delegate = new FileResultDelegate(FileResultSize::regular, true, this);
    m_content->setModel(m_model, delegate);
    setPanelContent(m_content);

    auto *field = m_content->field();
    field->onSubmit = [this] { m_model->openSelected(); };
    field->onEscape = [this] { m_model->dismiss(); };
    field->onArrowUp = [this] { m_model->moveUp(); };
    field->onArrowDown = [this] { m_model->moveDown(); };
    connect(field, &Markloom::AutoFocusTextField::boundTextChanged, m_model, &QuickOpenModel::setQuery);

    connect(m_model, &QuickOpenModel::resultsChanged, this, [this] {
        m_content->refresh(m_model->showsNoMatches());
        m_content->scrollToRow(m_model->selectedIndex());
    });
    connect(m_model, &QuickOpenModel::selectedIndexChanged, m_content, &SearchPalettePanel::scrollToRow);
    connect(m_content->list(), &ResultListView::rowClicked, m_model, &QuickOpenModel::activateRow);
    connect(this, &PaletteOverlay::backdropClicked, m_model, &QuickOpenModel::dismiss);
    connect(m_model, &QuickOpenModel::dismissRequested, this, &QuickOpenOverlay::dismissRequested);
    connect(m_model, &QuickOpenModel::fileChosen, this, &QuickOpenOverlay::fileChosen);

    m_content->refresh(m_model->showsNoMatches());
    show();
}

QString QuickOpenOverlay::placeholder()
{
    return tr("Go to file…");
}

QString QuickOpenOverlay::noMatchesMessage()
{
    return tr("No matching files");
}

} // namespace Tessaryn
