#pragma once

#include <QObject>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace Zorvel {

// The change signals of a TreeState (a template cannot be a QObject itself).
class TreeStateNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void selectionChanged();
    void expandedChanged();
    void collapsedSectionsChanged();
    void focusedIDChanged();
};

// The user-visible state of one tree view that outlives any snapshot: selected
// rows, expanded items, collapsed section headers and the focused row. An
// assignment announces a change only when the value differs; an in-place
// mutation always announces one. GUI thread only.
template <typename ID>
class TreeState {
public:
    TreeState() = default;
    virtual ~TreeState() = default;
    TreeState(const TreeState &) = delete;
    TreeState &operator=(const TreeState &) = delete;

    TreeStateNotifier *notifier() { return &m_notifier; }

    const QSet<ID> &selection() const { return m_selection; }
    void setSelection(const QSet<ID> &value) { assign(m_selection, value, &TreeStateNotifier::selectionChanged); }
    template <typename F>
    void mutateSelection(F &&mutate) { mutateIn(m_selection, mutate, &TreeStateNotifier::selectionChanged); }

    const QSet<ID> &expanded() const { return m_expanded; }
    void setExpanded(const QSet<ID> &value) { assign(m_expanded, value, &TreeStateNotifier::expandedChanged); }
    template <typename F>
    void mutateExpanded(F &&mutate) { mutateIn(m_expanded, mutate, &TreeStateNotifier::expandedChanged); }

    // Section identities (TreeSection::id) of collapsed section headers, kept
    // as a list without duplicates (QVariant has no hash) and compared as a set.
    const QList<QVariant> &collapsedSections() const { return m_collapsedSections; }
    bool isSectionCollapsed(const QVariant &sectionID) const { return m_collapsedSections.contains(sectionID); }
    void setCollapsedSections(const QList<QVariant> &value)
    {
        QList<QVariant> unique;
        for (const QVariant &id : value) {
            if (!unique.contains(id))
                unique.append(id);
        }
        const bool same = unique.size() == m_collapsedSections.size()
            && std::all_of(unique.begin(), unique.end(),
                           [this](const QVariant &id) { return m_collapsedSections.contains(id); });
        m_collapsedSections = unique;
        if (!same)
            emit m_notifier.collapsedSectionsChanged();
    }
    void setSectionCollapsed(const QVariant &sectionID, bool collapsed)
    {
        mutateIn(m_collapsedSections, [&](QList<QVariant> &sections) {
            sections.removeAll(sectionID);
            if (collapsed)
                sections.append(sectionID);
        }, &TreeStateNotifier::collapsedSectionsChanged);
    }

    const std::optional<ID> &focusedID() const { return m_focusedID; }
    void setFocusedID(const std::optional<ID> &value) { assign(m_focusedID, value, &TreeStateNotifier::focusedIDChanged); }

private:
    template <typename T>
    void assign(T &field, const T &value, void (TreeStateNotifier::*changed)())
    {
        if (field == value)
            return;
        field = value;
        emit(m_notifier.*changed)();
    }
    template <typename T, typename F>
    void mutateIn(T &field, F &&mutate, void (TreeStateNotifier::*changed)())
    {
        mutate(field);
        emit(m_notifier.*changed)();
    }

    TreeStateNotifier m_notifier;
    QSet<ID> m_selection;
    QSet<ID> m_expanded;
    QList<QVariant> m_collapsedSections;
    std::optional<ID> m_focusedID;
};

} // namespace Zorvel
