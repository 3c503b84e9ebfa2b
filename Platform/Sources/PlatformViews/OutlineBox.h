#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace Platform {

class OutlineBox;
using OutlineBoxRef = std::shared_ptr<OutlineBox>;

// The rows the outline model has shown under one parent, as the view knows them.
struct ShownLevel {
    std::vector<OutlineBoxRef> rows;
    // Rows before this offset carry their current position in `shownRow`.
    qsizetype numberedUpTo = 0;
};

// The stable object that stands for one row of an outline: an item row or a
// section's header row. The data source that fills the outline owns its boxes
// and reuses them while their item lives; the outline model holds the boxes
// it shows, so a box lives until its owner and the model both let go of it.
class OutlineBox {
public:
    enum class Kind { node, section };

    OutlineBox(const OutlineBox &) = delete;
    OutlineBox &operator=(const OutlineBox &) = delete;
    virtual ~OutlineBox() = default;

    Kind kind() const { return m_kind; }
    bool isNode() const { return m_kind == Kind::node; }
    bool isSection() const { return m_kind == Kind::section; }

    // Whether the item has no child list; kept by the data source (always false for sections).
    bool isLeaf = false;

protected:
    explicit OutlineBox(Kind kind) : m_kind(kind) {}

private:
    friend class OutlineModel;
    const Kind m_kind;
    // The outline model's record of where the box is shown and what it shows
    // below it; untouched by the data source.
    OutlineBox *m_shownParent = nullptr;
    qsizetype m_shownRow = -1;
    bool m_isShown = false;
    std::unique_ptr<ShownLevel> m_shownChildren;
};

// What the outline model asks of the data source that fills it.
class OutlineDataSource {
public:
    virtual ~OutlineDataSource() = default;
    virtual qsizetype numberOfChildren(OutlineBox *parent) = 0;
    virtual OutlineBoxRef child(qsizetype index, OutlineBox *parent) = 0;
    virtual bool isExpandable(OutlineBox *box) = 0;
};

} // namespace Platform
