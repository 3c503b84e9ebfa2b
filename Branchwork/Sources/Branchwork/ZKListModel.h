#pragma once

#include "Branchwork/AnyHashable.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace Branchwork {

// Announces the writes of a ZKListModel. Every assignment is announced, also
// of an equal value: first objectWillChange, then the property's signal,
// after the new value is stored.
class ZKListModelNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void objectWillChange();
    void selectionPublished();
    void collapsedSectionsPublished();
};

// The list-wide state one list shares with its rows: the committed selection
// and the identities of the collapsed sections.
template <typename ID>
class ZKListModel {
public:
    ZKListModel() = default;
    ZKListModel(const ZKListModel &) = delete;
    ZKListModel &operator=(const ZKListModel &) = delete;

    const QSet<ID> &selection() const { return m_selection; }
    void setSelection(const QSet<ID> &selection)
    {
        emit m_notifier.objectWillChange();
        m_selection = selection;
        emit m_notifier.selectionPublished();
    }

    const QSet<AnyHashable> &collapsedSections() const { return m_collapsedSections; }
    void setCollapsedSections(const QSet<AnyHashable> &sections)
    {
        emit m_notifier.objectWillChange();
        m_collapsedSections = sections;
        emit m_notifier.collapsedSectionsPublished();
    }

    ZKListModelNotifier *notifier() { return &m_notifier; }

private:
    ZKListModelNotifier m_notifier;
    QSet<ID> m_selection;
    QSet<AnyHashable> m_collapsedSections;
};

class ZKLiveSelectionNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void idsChanged();
};

// The selection as the outline view shows it right now; rows read it to draw
// their selected state. Only a different set is announced.
template <typename ID>
class ZKLiveSelection {
public:
    ZKLiveSelection() = default;
    ZKLiveSelection(const ZKLiveSelection &) = delete;
    ZKLiveSelection &operator=(const ZKLiveSelection &) = delete;

    const QSet<ID> &ids() const { return m_ids; }
    void setIds(const QSet<ID> &ids)
    {
        if (ids == m_ids) {
            m_ids = ids;
            return;
        }
        m_ids = ids;
        emit m_notifier.idsChanged();
    }

    ZKLiveSelectionNotifier *notifier() { return &m_notifier; }

private:
    ZKLiveSelectionNotifier m_notifier;
    QSet<ID> m_ids;
};

// A part of a text: the first character and the number of characters.
struct ZKTextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    friend bool operator==(const ZKTextRange &, const ZKTextRange &) = default;
};

// What the row being edited in place shows, and where its editor reports
// the outcome. The list fills it; row content reads it and calls back.
// Item id, text and range announce only changes; the callbacks every write.
class ZKInlineEditState : public QObject {
    Q_OBJECT
public:
    using CommitCallback = std::function<void(const AnyHashable &id, const QString &text)>;
    using CancelCallback = std::function<void(const AnyHashable &id)>;

    using QObject::QObject;

    const std::optional<AnyHashable> &editingItemId() const { return m_editingItemId; }
    void setEditingItemId(const std::optional<AnyHashable> &id);
    const QString &editingText() const { return m_editingText; }
    void setEditingText(const QString &text);
    const std::optional<ZKTextRange> &editingSelectRange() const { return m_editingSelectRange; }
    void setEditingSelectRange(const std::optional<ZKTextRange> &range);

    const CommitCallback &editingOnCommit() const { return m_editingOnCommit; }
    void setEditingOnCommit(CommitCallback callback);
    const CommitCallback &editingOnSubmit() const { return m_editingOnSubmit; }
    void setEditingOnSubmit(CommitCallback callback);
    const CancelCallback &editingOnCancel() const { return m_editingOnCancel; }
    void setEditingOnCancel(CancelCallback callback);

signals:
    void editingItemIdChanged();
    void editingTextChanged();
    void editingSelectRangeChanged();
    void editingOnCommitChanged();
    void editingOnSubmitChanged();
    void editingOnCancelChanged();

private:
    std::optional<AnyHashable> m_editingItemId;
    QString m_editingText;
    std::optional<ZKTextRange> m_editingSelectRange;
    CommitCallback m_editingOnCommit;
    CommitCallback m_editingOnSubmit;
    CancelCallback m_editingOnCancel;
};

} // namespace Branchwork
