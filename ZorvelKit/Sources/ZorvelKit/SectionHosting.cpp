/*
 * Keeps one header cell per section on show and paints the standard header.
 * SectionHeaderCache::view takes a section box, finds or makes the cell for its id, brings the
 * cell's model up to date and calls the builder again when the title or user info differs. The
 * model's setters store the new value before they emit, so a slot already reads the new state.
 */
#include "ZorvelKit/SectionHosting.h"

#include <QPainter>
#include <QPalette>

namespace Zorvel {

void SectionHeaderModel::setTitle(const std::optional<QString> &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit contentChanged();
}

void SectionHeaderModel::setUserInfo(const QVariant &userInfo)
{
    if (m_userInfo == userInfo)
        return;
    m_userInfo = userInfo;
    emit contentChanged();
}

void SectionHeaderModel::setHovered(bool hovered)
{
    if (m_isHovered == hovered)
        return;
    m_isHovered = hovered;
    emit hoveredChanged(hovered);
}

void DefaultSectionHeader::paint(QPainter *painter, const QStyleOptionViewItem &option, bool) const
{
    painter->save();
    QFont font = option.font;
    font.setPointSizeF(11);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter, m_context.title.value_or(QString()));
    painter->restore();
}

SectionHeaderCache::SectionHeaderCache(Builder make) : m_make(std::move(make)) {}

SectionHeaderCache::Cell *SectionHeaderCache::cell(const QVariant &sectionID)
{
    for (const auto &cell : m_cells) {
        if (cell->id == sectionID)
            return cell.get();
    }
    return nullptr;
}

SectionHeaderCache::Cell &SectionHeaderCache::view(const SectionBox &box)
{
    Cell *found = cell(box.sectionID);
    if (!found) {
        auto made = std::make_unique<Cell>();
        made->id = box.sectionID;
        found = made.get();
        // The vector holds pointers to cells, so `found` and references handed out earlier stay
        // valid when it grows.
        m_cells.push_back(std::move(made));
    }
    // Worked out before the setters run, because they make the model equal to the box and no
    // difference would be left to see. A cell without a view counts as changed, so a builder that
    // returned null is asked again on the next call.
    const bool changed = !found->view || found->model->title() != box.title || found->model->userInfo() != box.userInfo;
    found->model->setTitle(box.title);
    found->model->setUserInfo(box.userInfo);
    // The header is built from its context, so a new title builds it again.
    if (changed && m_make)
        found->view = m_make({box.sectionID, box.title, box.userInfo});
    return *found;
}

void SectionHeaderCache::release(const QVariant &sectionID)
{
    std::erase_if(m_cells, [&](const std::unique_ptr<Cell> &cell) { return cell->id == sectionID; });
}

void SectionHeaderCache::releaseAll()
{
    m_cells.clear();
}

} // namespace Zorvel
