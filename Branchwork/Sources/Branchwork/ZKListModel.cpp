/*
 * Stores the state of an in-place edit and signals after each store, so a slot that reads back
 * gets the new value. The early returns for equal values keep repeated list updates from
 * disturbing an open editor.
 */
#include "Branchwork/ZKListModel.h"

namespace Branchwork {

void ZKInlineEditState::setEditingItemId(const std::optional<AnyHashable> &id)
{
    if (id == m_editingItemId)
        return;
    m_editingItemId = id;
    emit editingItemIdChanged();
}

void ZKInlineEditState::setEditingText(const QString &text)
{
    if (text == m_editingText)
        return;
    m_editingText = text;
    emit editingTextChanged();
}

void ZKInlineEditState::setEditingSelectRange(const std::optional<ZKTextRange> &range)
{
    if (range == m_editingSelectRange)
        return;
    m_editingSelectRange = range;
    emit editingSelectRangeChanged();
}

void ZKInlineEditState::setEditingOnCommit(CommitCallback callback)
{
    // Function objects cannot be compared with each other, so there is no check for an equal value
    // here.
    m_editingOnCommit = std::move(callback);
    emit editingOnCommitChanged();
}

void ZKInlineEditState::setEditingOnSubmit(CommitCallback callback)
{
    m_editingOnSubmit = std::move(callback);
    emit editingOnSubmitChanged();
}

void ZKInlineEditState::setEditingOnCancel(CancelCallback callback)
{
    m_editingOnCancel = std::move(callback);
    emit editingOnCancelChanged();
}

} // namespace Branchwork
