#include "UI/Overlays/QuickOpenView.h"

#include "Core/Overlays/QuickOpenModel.h"
#include "UI/FilePicker/FileResultDelegate.h"
#include "UI/FilePicker/ResultListView.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"

namespace Tessaryn {

QuickOpenView::QuickOpenView(const QStringList &rootPaths, const QList<QUrl> &recentURLs, const FileSource &source,
                             QWidget *parent)
    : SearchPalettePanel(QStringLiteral("magnifyingglass"), placeholder(), noMatchesMessage(), parent)
    , m_model(new QuickOpenModel(rootPaths, recentURLs, source, this))
{
    setModel(m_model, new FileResultDelegate(FileResultSize::regular, true, this));

    auto *input = field();
    input->onSubmit = [this] { m_model->openSelected(); };
    input->onEscape = [this] { m_model->dismiss(); };
    input->onArrowUp = [this] { m_model->moveUp(); };
    input->onArrowDown = [this] { m_model->moveDown(); };
    connect(input, &Markloom::AutoFocusTextField::boundTextChanged, m_model, &QuickOpenModel::setQuery);

    connect(m_model, &QuickOpenModel::resultsChanged, this, [this] {
        refresh(m_model->showsNoMatches());
        scrollToRow(m_model->selectedIndex());
    });
    connect(m_model, &QuickOpenModel::selectedIndexChanged, this, &SearchPalettePanel::scrollToRow);
    connect(list(), &ResultListView::rowClicked, m_model, &QuickOpenModel::activateRow);

    refresh(m_model->showsNoMatches());
}

QString QuickOpenView::placeholder()
{
    return tr("Go to file…");
}

QString QuickOpenView::noMatchesMessage()
{
    return tr("No matching files");
}

} // namespace Tessaryn
