/*
 * Fits the general search palette to files by supplying its symbol, texts, model and row delegate.
 */
#include "UI/Overlays/QuickOpenView.h"

#include "Core/Overlays/QuickOpenModel.h"
#include "UI/FilePicker/FileResultDelegate.h"

namespace Tessaryn {

QuickOpenView::QuickOpenView(const QStringList &rootPaths, const QList<QUrl> &recentURLs, const FileSource &source,
                             QWidget *parent)
    : SearchPalettePanel(QStringLiteral("magnifyingglass"), placeholder(), noMatchesMessage(), parent)
    , m_model(new QuickOpenModel(rootPaths, recentURLs, source, this))
{
    // The model must exist by now, as it is handed over here. The delegate gets this view as
    // parent because an item view does not take ownership of its delegate.
    showResults(m_model, new FileResultDelegate(FileResultSize::regular, true, this), [this] { m_model->openSelected(); },
                [this](int row) { m_model->activateRow(row); });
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
