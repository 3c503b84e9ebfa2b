#pragma once

#include "ZorvelKit/Plugins/RenameField.h"
#include "ZorvelKit/TreeContext.h"

#include <memory>
#include <optional>

namespace Zorvel {

// Holds the one rename in progress: the edited row, the text typed so far,
// what to select first, and the three ways it can end: commit (focus lost, or
// a competing change), submit (Return, or a click on the edited row) and
// cancel (Escape). Names and files are its starters' business.
template <typename Item>
class RenamePlugin : public TreePlugin<Item>, public std::enable_shared_from_this<RenamePlugin<Item>> {
public:
    using ID = TreeItemID<Item>;
    using TextCallback = std::function<void(const ID &, const QString &)>;
    using CancelCallback = std::function<void(const ID &)>;

    RenameNotifier *notifier() { return &m_notifier; }
    const std::optional<ID> &editingID() const { return m_editingID; }
    const QString &draft() const { return m_draft; }
    void setDraft(const QString &draft) { m_draft = draft; }
    const std::optional<TextRange> &selectRange() const { return m_selectRange; }

    void install(TreeContext<Item> &context) override
    {
        m_context = context.weak();
        std::weak_ptr<RenamePlugin> weakSelf = this->shared_from_this();
        context.onWillChangeSelection(this->shared_from_this(), [weakSelf](const auto &change) {
            auto self = weakSelf.lock();
            if (!self || !self->m_editingID)
                return;
            // The edited row is about to be selected or deselected by the state.
            if (change.first.contains(*self->m_editingID) != change.second.contains(*self->m_editingID))
                self->commit();
        });
    }

    void beginRename(const ID &id, const QString &initialText, std::optional<TextRange> selectRange,
                     TextCallback onCommit, TextCallback onSubmit, CancelCallback onCancel)
    {
        if (m_editingID)
            commit();
        m_draft = initialText;
        m_selectRange = selectRange;
        m_onCommit = std::move(onCommit);
        m_onSubmit = std::move(onSubmit);
        m_onCancel = std::move(onCancel);
        if (auto context = m_context.lock())
            context->reveal(id);
        setEditingID(id);
    }

    // The row box of an id in the context's engine, if it has one.
    OutlineBox *engineNode(const ID &id) const
    {
        auto context = m_context.lock();
        return context ? context->engine().node(id) : nullptr;
    }

    void commit() { end(Ending::commit); }
    void submit() { end(Ending::submit); }
    void cancel() { end(Ending::cancel); }

private:
    enum class Ending { commit, submit, cancel };

    void setEditingID(const std::optional<ID> &id)
    {
        if (m_editingID == id)
            return;
        m_editingID = id;
        emit m_notifier.editingChanged();
    }

    void end(Ending ending)
    {
        if (!m_editingID)
            return;
        const ID id = *m_editingID;
        const QString text = m_draft;
        setEditingID(std::nullopt);
        // Submit and cancel give the keyboard back to the tree.
        if (ending != Ending::commit) {
            if (auto context = m_context.lock())
                context->makeFirstResponder();
        }
        TextCallback onCommit = std::exchange(m_onCommit, nullptr);
        TextCallback onSubmit = std::exchange(m_onSubmit, nullptr);
        CancelCallback onCancel = std::exchange(m_onCancel, nullptr);
        switch (ending) {
        case Ending::commit:
            if (onCommit)
                onCommit(id, text);
            break;
        case Ending::submit:
            if (onSubmit)
                onSubmit(id, text);
            break;
        case Ending::cancel:
            if (onCancel)
                onCancel(id);
            break;
        }
    }

    RenameNotifier m_notifier;
    std::optional<ID> m_editingID;
    QString m_draft;
    std::optional<TextRange> m_selectRange;
    TextCallback m_onCommit;
    TextCallback m_onSubmit;
    CancelCallback m_onCancel;
    std::weak_ptr<TreeContext<Item>> m_context;
};

} // namespace Zorvel
