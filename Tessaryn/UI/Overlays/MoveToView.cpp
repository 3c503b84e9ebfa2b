/*
 * Shows the folders found by a MoveToModel in a search palette panel and passes the user's choice
 * back to the model. The delegate turns each index into row content through rowContent(), with the
 * query deciding whether matches are highlighted. Alerts raised by the model come up as
 * window-modal boxes, and closing one either dismisses the palette or returns the keyboard to the
 * field.
 */
#include "UI/Overlays/MoveToView.h"

#include "Core/FilePicker/FileResultRoles.h"
#include "UI/FilePicker/FileResultRow.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"

#include "PlatformViews/KeyboardOwner.h"

#include <QMessageBox>
#include <QStyledItemDelegate>

namespace Tessaryn {

namespace {

// Reads the query from the model at each call, so the highlighting follows the typing. The model
// is only borrowed and must outlive any painting.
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
        return MoveToView::rowContent(index.data(MoveToModel::FolderRole).value<ScoredFolder>(),
                                         m_model->query().isEmpty());
    }

    const MoveToModel *m_model;
};

} // namespace

MoveToView::MoveToView(Zorvel::FileTree *fileTree, const QList<QUrl> &movingURLs, const AppSettings &settings,
                       QWidget *parent)
    : MoveToView(new MoveToModel(fileTree, movingURLs, settings), parent)
{
}

// Takes a finished model because the base class needs its placeholder text before m_model is set;
// the public constructor delegates here for that reason.
MoveToView::MoveToView(MoveToModel *model, QWidget *parent)
    : SearchPalettePanel(QStringLiteral("folder"), model->placeholderText(), noMatchesMessage(), parent)
    , m_model(model)
{
    // The model was created without a parent, so the view takes ownership here.
    m_model->setParent(this);
    showResults(m_model, new FolderResultDelegate(m_model, this), [this] { m_model->moveToSelected(); },
                [this](int row) { m_model->activateRow(row); });
    connect(m_model, &MoveToModel::alertRequested, this, &MoveToView::showAlert);
}

QMessageBox *MoveToView::alert() const
{
    return m_alert;
}

ResultRowContent MoveToView::rowContent(const ScoredFolder &folder, bool queryIsEmpty)
{
    ResultRowContent content;
    content.iconSymbol = QStringLiteral("folder");
    content.name = folder.name;
    // With an empty query no runs are set, even if the folder still carries matched positions, and
    // the name keeps the ordinary text colour.
    if (!queryIsEmpty && !folder.matchedIndices.isEmpty())
        content.nameRuns = Plinthos::highlightRuns(folder.name, MoveToCandidates::namePositions(folder));
    content.secondLine = folder.relativePath;
    return content;
}

QString MoveToView::noMatchesMessage()
{
    return tr("No matching folders");
}

void MoveToView::showAlert(const MoveAlert &alert)
{
    // Only one alert is kept at a time. The earlier one is deleted from the event loop, as it may
    // still be handling an event.
    if (m_alert)
        m_alert->deleteLater();
    m_alert = new QMessageBox(QMessageBox::Warning, alert.title, alert.message, QMessageBox::NoButton, window());
    m_alert->setTextFormat(Qt::PlainText); // names are shown as typed, never as markup
    m_alert->addButton(tr("OK"), QMessageBox::RejectRole);
    // The box deletes itself when closed, and the QPointer then becomes null, so alert() does not
    // return a dangling pointer.
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->setWindowModality(Qt::WindowModal);
    // Copied because the box is answered after this function has returned, when the referenced
    // alert may be gone.
    const bool dismisses = alert.dismissesPalette;
    connect(m_alert, &QMessageBox::finished, this, [this, dismisses] {
        if (dismisses)
            m_model->dismiss();
        else
            Platform::KeyboardOwner::request(field(), Qt::OtherFocusReason);
    });
    // open() returns at once, unlike exec(), so the outcome is handled in the finished handler
    // above.
    m_alert->open();
}

} // namespace Tessaryn
