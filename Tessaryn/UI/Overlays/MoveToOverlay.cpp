#include "UI/Overlays/MoveToOverlay.h"

#include "Core/FilePicker/FileResultRoles.h"
#include "UI/FilePicker/FileResultRow.h"
#include "UI/FilePicker/ResultListView.h"
#include "UI/Overlays/SearchPalettePanel.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"
#include "ZorvelWorkspaceViews/WorkspaceTree.h"

#include <QMessageBox>
#include <QStyledItemDelegate>

namespace Tessaryn {

namespace {

class FolderResultDelegate : public QStyledItemDelegate {
public:
    FolderResultDelegate(const MoveToModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ResultRowPainter::paint(painter, option.rect, content(index), metrics(),
                                index.data(FileResultRoles::isSelected).toBool(),
                                ResultRowPainter::accentSelectionFill(option.palette), option.palette);
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return ResultRowPainter::sizeHint(content(index), metrics());
    }

private:
    // Folder rows measure like the regular file rows.
    static const ResultRowMetrics &metrics() { return FileResultRow::metrics(FileResultSize::regular); }
    ResultRowContent content(const QModelIndex &index) const
    {
        return MoveToOverlay::rowContent(index.data(MoveToModel::FolderRole).value<ScoredFolder>(),
                                         m_model->query().isEmpty());
    }

    const MoveToModel *m_model;
};

} // namespace

MoveToOverlay::MoveToOverlay(const Zorvel::WorkspaceTree *workspaceTree, const QList<QUrl> &movingURLs,
                             QWidget *host)
    : MoveToOverlay(workspaceTree ? &workspaceTree->fileTree() : nullptr, movingURLs, host)
{
}

MoveToOverlay::MoveToOverlay(Zorvel::FileTree *fileTree, const QList<QUrl> &movingURLs, QWidget *host)
    : PaletteOverlay(host), m_model(new MoveToModel(fileTree, movingURLs, this))
{
    m_content = new SearchPalettePanel(QStringLiteral("folder"), m_model->placeholderText(), noMatchesMessage(), this);
    m_content->setModel(m_model, new FolderResultDelegate(m_model, this));
    setPanelContent(m_content);

    auto *field = m_content->field();
    field->onSubmit = [this] { m_model->moveToSelected(); };
    field->onEscape = [this] { m_model->dismiss(); };
    field->onArrowUp = [this] { m_model->moveUp(); };
    field->onArrowDown = [this] { m_model->moveDown(); };
    connect(field, &Markloom::AutoFocusTextField::boundTextChanged, m_model, &MoveToModel::setQuery);

    connect(m_model, &MoveToModel::resultsChanged, this, [this] {
        m_content->refresh(m_model->showsNoMatches());
        m_content->scrollToRow(m_model->selectedIndex());
    });
    connect(m_model, &MoveToModel::selectedIndexChanged, m_content, &SearchPalettePanel::scrollToRow);
    connect(m_content->list(), &ResultListView::rowClicked, m_model, &MoveToModel::activateRow);
    connect(this, &PaletteOverlay::backdropClicked, m_model, &MoveToModel::dismiss);
    connect(m_model, &MoveToModel::dismissRequested, this, &MoveToOverlay::dismissRequested);
    connect(m_model, &MoveToModel::alertRequested, this, &MoveToOverlay::showAlert);

    m_content->refresh(m_model->showsNoMatches());
    show();
}

ResultRowContent MoveToOverlay::rowContent(const ScoredFolder &folder, bool queryIsEmpty)
{
    ResultRowContent content;
    content.iconSymbol = QStringLiteral("folder");
    content.name = folder.name;
    if (!queryIsEmpty && !folder.matchedIndices.isEmpty())
        content.nameRuns = Plinthos::highlightRuns(folder.name, MoveToCandidates::namePositions(folder));
    content.secondLine = folder.relativePath;
    return content;
}

QString MoveToOverlay::noMatchesMessage()
{
    return tr("No matching folders");
}

void MoveToOverlay::showAlert(const MoveAlert &alert)
{
    if (m_alert)
        m_alert->deleteLater();
    m_alert = new QMessageBox(QMessageBox::Warning, alert.title, alert.message, QMessageBox::NoButton, window());
    m_alert->setTextFormat(Qt::PlainText); // names are shown as typed, never as markup
    m_alert->addButton(tr("OK"), QMessageBox::RejectRole);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->setWindowModality(Qt::WindowModal);
    const bool dismisses = alert.dismissesPalette;
    connect(m_alert, &QMessageBox::finished, this, [this, dismisses] {
        if (dismisses)
            m_model->dismiss();
        else
            m_content->field()->setFocus(Qt::OtherFocusReason);
    });
    m_alert->open();
}

} // namespace Tessaryn
