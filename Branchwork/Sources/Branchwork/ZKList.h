#pragma once

#include "Branchwork/AnyHashable.h"
#include "Branchwork/OutlineCore.h"
#include "Branchwork/ZKListController.h"
#include "Branchwork/ZKListItem.h"
#include "Branchwork/ZKListModel.h"
#include "Branchwork/ZKListStyle.h"
#include "Branchwork/ZKOutlineView.h"
#include "Branchwork/ZKRowView.h"
#include "Branchwork/ZKSection.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace Branchwork {

// A two-way connection to a value the caller owns.
template <typename T>
struct ZKBinding {
    std::function<T()> get;
    std::function<void(const T &)> set;

    T value() const { return get ? get() : T(); }
    void write(const T &value) const
    {
        if (set)
            set(value);
    }
    explicit operator bool() const { return bool(get); }

    // A binding to a variable that outlives it.
    static ZKBinding to(T &storage)
    {
        return {[&storage] { return storage; }, [&storage](const T &value) { storage = value; }};
    }
};

// A single selection seen as a set: empty when absent, else the one id; a
// set written back gives its first element in iteration order, or absent.
template <typename ID>
ZKBinding<QSet<ID>> zkSingleSelectionAdapter(ZKBinding<std::optional<ID>> single)
{
    return {[single] {
                const std::optional<ID> id = single.value();
                return id ? QSet<ID>{*id} : QSet<ID>();
            },
            [single](const QSet<ID> &ids) {
                single.write(ids.isEmpty() ? std::nullopt : std::optional<ID>(*ids.cbegin()));
            }};
}

// A tree list as its caller declares it: the data, the selection, the style,
// how rows and section headers look, and what happens on selection, double
// click, drag and drop and inline edit. A value: the caller makes a new one
// whenever its data changes and hands it to the list's place (ZKListView),
// which keeps the list's state across these values. Made with a builder;
// every modifier returns a changed copy.
template <ZKListItem Item>
class ZKList {
public:
    using ID = ZKListItemID<Item>;
    using RowBuilder = std::function<ZKRowView(const Item &)>;
    using SectionHeaderBuilder =
        std::function<std::shared_ptr<ZKSectionView>(const QString &title, const std::optional<AnyHashable> &userInfo)>;
    using SectionViewBuilder = std::function<std::shared_ptr<ZKSectionView>(
        const QString &title, const std::optional<AnyHashable> &userInfo, ZKListModel<ID> &model)>;
    // A dragged row's data; none: the row cannot be dragged.
    using DragWriter = std::function<PasteboardWriter(const Item &item)>;
    // A drop of URLs onto a container item (with no section userInfo) or a
    // section (no item, the section's userInfo), at a child index (−1: onto
    // the target itself).
    using DropValidator = std::function<DragOperations(const QList<QUrl> &urls, const std::optional<Item> &item,
                                                       const std::optional<AnyHashable> &sectionUserInfo, int childIndex)>;
    using DropPerformer = std::function<bool(const QList<QUrl> &urls, const std::optional<Item> &item,
                                             const std::optional<AnyHashable> &sectionUserInfo, int childIndex)>;
    using SelectionHandler = std::function<void(const QSet<ID> &ids, bool extend)>;
    using DoubleClickHandler = std::function<void(const Item &item)>;
    using CommitHandler = std::function<void(const ID &id, const QString &text)>;
    using CancelHandler = std::function<void(const ID &id)>;
    using FeedbackStyle = ZKOutlineView::DropFeedbackStyle;

    class Builder;
    static Builder builder() { return Builder(); }

    // Modifiers.
    ZKList onSelectionChange(SelectionHandler handler) const
    {
        ZKList copy = *this;
        copy.m_onSelectionChangeHandler = std::move(handler);
        return copy;
    }
    ZKList onDoubleClick(DoubleClickHandler handler) const
    {
        ZKList copy = *this;
        copy.m_onDoubleClickHandler = std::move(handler);
        return copy;
    }
    // Rows are dragged and files dropped only when a writer is given.
    ZKList dragAndDrop(FeedbackStyle feedbackStyle, DragWriter writer, DropValidator validator, DropPerformer performer) const
    {
        ZKList copy = *this;
        copy.m_dragFeedbackStyle = feedbackStyle;
        copy.m_dragWriter = std::move(writer);
        copy.m_dropValidator = std::move(validator);
        copy.m_dropPerformer = std::move(performer);
        return copy;
    }
    // The data version lives in the controller: this changes nothing.
    ZKList dataVersion(int) const { return *this; }
    ZKList controller(ZKListController *controller) const
    {
        ZKList copy = *this;
        copy.m_controller = controller;
        return copy;
    }
    ZKList inlineEdit(ZKBinding<std::optional<ID>> itemId, QString text, std::optional<ZKTextRange> selectRange,
                      CommitHandler onCommit, CommitHandler onSubmit, CancelHandler onCancel) const
    {
        ZKList copy = *this;
        copy.m_inlineEditItemId = std::move(itemId);
        copy.m_inlineEditText = std::move(text);
        copy.m_inlineEditSelectRange = selectRange;
        copy.m_inlineEditOnCommit = std::move(onCommit);
        copy.m_inlineEditOnSubmit = std::move(onSubmit);
        copy.m_inlineEditOnCancel = std::move(onCancel);
        return copy;
    }

    const QList<ZKSection<Item>> &sections() const { return m_sections; }
    const ZKBinding<QSet<ID>> &selection() const { return m_selection; }
    const ZKListStyle &style() const { return m_style; }
    const RowBuilder &makeRowView() const { return m_makeRowView; }
    const SectionHeaderBuilder &makeSectionHeader() const { return m_makeSectionHeader; }
    const SectionViewBuilder &makeSectionView() const { return m_makeSectionView; }
    bool singleSelection() const { return m_singleSelection; }
    bool isFlat() const { return m_flat; }
    const DragWriter &dragWriter() const { return m_dragWriter; }
    const DropValidator &dropValidator() const { return m_dropValidator; }
    const DropPerformer &dropPerformer() const { return m_dropPerformer; }
    FeedbackStyle dragFeedbackStyle() const { return m_dragFeedbackStyle; }
    const SelectionHandler &onSelectionChangeHandler() const { return m_onSelectionChangeHandler; }
    const DoubleClickHandler &onDoubleClickHandler() const { return m_onDoubleClickHandler; }
    ZKListController *listController() const { return m_controller; }
    const std::optional<ZKBinding<std::optional<ID>>> &inlineEditItemId() const { return m_inlineEditItemId; }
    const QString &inlineEditText() const { return m_inlineEditText; }
    const std::optional<ZKTextRange> &inlineEditSelectRange() const { return m_inlineEditSelectRange; }
    const CommitHandler &inlineEditOnCommit() const { return m_inlineEditOnCommit; }
    const CommitHandler &inlineEditOnSubmit() const { return m_inlineEditOnSubmit; }
    const CancelHandler &inlineEditOnCancel() const { return m_inlineEditOnCancel; }

private:
    ZKList() = default;

    QList<ZKSection<Item>> m_sections;
    ZKBinding<QSet<ID>> m_selection;
    ZKListStyle m_style;
    RowBuilder m_makeRowView;
    SectionHeaderBuilder m_makeSectionHeader;
    SectionViewBuilder m_makeSectionView;
    bool m_singleSelection = false;
    bool m_flat = false;
    DragWriter m_dragWriter;
    DropValidator m_dropValidator;
    DropPerformer m_dropPerformer;
    FeedbackStyle m_dragFeedbackStyle = FeedbackStyle::none;
    SelectionHandler m_onSelectionChangeHandler;
    DoubleClickHandler m_onDoubleClickHandler;
    QPointer<ZKListController> m_controller;
    std::optional<ZKBinding<std::optional<ID>>> m_inlineEditItemId;
    QString m_inlineEditText;
    std::optional<ZKTextRange> m_inlineEditSelectRange;
    CommitHandler m_inlineEditOnCommit;
    CommitHandler m_inlineEditOnSubmit;
    CancelHandler m_inlineEditOnCancel;
};

// Builds a list: the data (sections, or a flat item array that becomes one
// untitled section), the selection (a set, or one optional id, which makes
// the list refuse multiple selection), the style, whether levels are
// indented, the row builder and optionally a section header builder.
template <ZKListItem Item>
class ZKList<Item>::Builder {
public:
    Builder &sections(QList<ZKSection<Item>> sections)
    {
        m_list.m_sections = std::move(sections);
        return *this;
    }
    Builder &items(QList<Item> items)
    {
        m_list.m_sections = ZKSection<Item>::single(std::move(items));
        return *this;
    }
    Builder &selection(ZKBinding<QSet<ID>> selection)
    {
        m_list.m_selection = std::move(selection);
        m_list.m_singleSelection = false;
        return *this;
    }
    Builder &singleSelection(ZKBinding<std::optional<ID>> selection)
    {
        m_list.m_selection = zkSingleSelectionAdapter<ID>(std::move(selection));
        m_list.m_singleSelection = true;
        return *this;
    }
    Builder &style(ZKListStyle style)
    {
        m_list.m_style = std::move(style);
        return *this;
    }
    Builder &flat(bool flat)
    {
        m_list.m_flat = flat;
        return *this;
    }
    Builder &rowView(RowBuilder makeRowView)
    {
        m_list.m_makeRowView = std::move(makeRowView);
        return *this;
    }
    Builder &sectionHeader(SectionHeaderBuilder makeSectionHeader)
    {
        m_list.m_makeSectionHeader = std::move(makeSectionHeader);
        return *this;
    }
    Builder &sectionView(SectionViewBuilder makeSectionView)
    {
        m_list.m_makeSectionView = std::move(makeSectionView);
        return *this;
    }
    ZKList build() const { return m_list; }

private:
    ZKList m_list;
};

} // namespace Branchwork
