/*
 * Lists the picker's files as rows, or a message in their place when there are none. A reset of
 * the row model leads to refresh(), which chooses between list and message and adapts the height,
 * while a change of the picker's selection only scrolls the list.
 */
#include "UI/Editor/Links/LinkTargetPanel.h"

#include "Core/Editor/LinkPopover/LinkTargetRows.h"
#include "Platform/SemanticColors.h"
#include "PlatformViews/PaletteFollower.h"
#include "UI/FilePicker/FileResultDelegate.h"
#include "UI/FilePicker/ResultListView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Tessaryn {

LinkTargetPanel::LinkTargetPanel(LinkTargetPicker &picker, std::function<QString()> query, QWidget *parent)
    : QWidget(parent)
    , m_picker(&picker)
    , m_query(std::move(query))
    , m_rows(new LinkTargetRows(picker, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    // The layout's margins of 2 above and 2 below are taken off, so a full list of 276 makes a
    // panel of 280.
    m_list = new ResultListView(maximumListHeight - 4, this);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new FileResultDelegate(FileResultSize::compact, false, m_list));
    layout->addWidget(m_list);
    m_message = new QLabel(this);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setContentsMargins(0, 8, 0, 8);
    QFont small = m_message->font();
    small.setPixelSize(11);
    m_message->setFont(small);
Platform::PaletteFollower::followRole(m_message, QPalette::WindowText, &Platform::SemanticColors::secondaryLabel);
    layout->addWidget(m_message);

    connect(m_list, &ResultListView::rowClicked, this, [this](int row) { emit picked(row); });
    connect(m_rows, &QAbstractItemModel::modelReset, this, &LinkTargetPanel::refresh);
    connect(&picker, &LinkTargetPicker::selectedIndexChanged, this, [this] {
        // The guarded pointer turns null when the picker is destroyed, which counts as no
        // selection. The range check then skips -1 and an index the rows do not contain.
        const qint64 index = m_picker ? m_picker->selectedIndex() : -1;
        if (index >= 0 && index < m_rows->rowCount())
            m_list->scrollTo(m_rows->index(int(index)), QAbstractItemView::EnsureVisible);
    });
    refresh();
}

void LinkTargetPanel::refresh()
{
    const bool empty = m_rows->rowCount() == 0;
    // The query affects only the wording of the message; whether it shows depends on the row
    // count.
    const QString query = m_query ? m_query() : QString();
    m_message->setText(query.isEmpty() ? tr("Type to search files") : tr("No matching files"));
    m_message->setVisible(empty);
    m_list->setVisible(!empty);
    m_list->updateContentHeight();
    updateGeometry();
}

} // namespace Tessaryn
