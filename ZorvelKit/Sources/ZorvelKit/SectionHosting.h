#pragma once

#include "ZorvelKit/OutlineBox.h"

#include <QHash>
#include <QObject>
#include <QRect>
#include <QStyleOptionViewItem>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace Zorvel {

// What a section header is built from.
struct SectionHeaderContext {
    QVariant id;
    std::optional<QString> title;
    QVariant userInfo;
};

// The state a section header shows; announces only real changes.
class SectionHeaderModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<QString> &title() const { return m_title; }
    void setTitle(const std::optional<QString> &title);
    const QVariant &userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariant &userInfo);
    bool isHovered() const { return m_isHovered; }
    void setHovered(bool hovered);

signals:
    void contentChanged();
    void hoveredChanged(bool hovered);

private:
    std::optional<QString> m_title;
    QVariant m_userInfo;
    bool m_isHovered = false;
};

// A section header as the caller draws it: painted into its row, told whether
// the pointer is over the row, and offered clicks on buttons of its own.
class SectionHeaderView {
public:
    virtual ~SectionHeaderView() = default;
    virtual void paint(QPainter *painter, const QStyleOptionViewItem &option, bool isHovered) const = 0;
    // A press at `point` inside `rect` that a button of the header takes; the
    // header acts on it and answers true.
    virtual bool pressButton(const QRect &rect, const QPoint &point)
    {
        Q_UNUSED(rect);
        Q_UNUSED(point);
        return false;
    }
    // The tooltip of a button of the header at `point` inside `rect`; empty for none.
    virtual QString toolTip(const QRect &rect, const QPoint &point) const
    {
        Q_UNUSED(rect);
        Q_UNUSED(point);
        return {};
    }
};

// The kit's plain header: the title in small bold dimmed text.
class DefaultSectionHeader : public SectionHeaderView {
public:
    explicit DefaultSectionHeader(SectionHeaderContext context) : m_context(std::move(context)) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, bool isHovered) const override;
    const SectionHeaderContext &context() const { return m_context; }

private:
    SectionHeaderContext m_context;
};

// The header cells of the sections on show, one per section id; a cell is
// made when its section is first shown and dropped when its row leaves.
class SectionHeaderCache {
public:
    using Builder = std::function<std::shared_ptr<SectionHeaderView>(const SectionHeaderContext &)>;

    struct Cell {
        QVariant id;
        std::unique_ptr<SectionHeaderModel> model = std::make_unique<SectionHeaderModel>();
        std::shared_ptr<SectionHeaderView> view;
    };

    explicit SectionHeaderCache(Builder make);

    // The cell for a section box, its model brought up to date.
    Cell &view(const SectionBox &box);
    Cell *cell(const QVariant &sectionID);
    void release(const QVariant &sectionID);
    void releaseAll();

private:
    Builder m_make;
    // Sections are few: a list keyed by id (QVariant has no hash).
    std::vector<std::unique_ptr<Cell>> m_cells;
};

} // namespace Zorvel
