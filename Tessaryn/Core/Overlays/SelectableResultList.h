#pragma once

#include <QAbstractListModel>

namespace Tessaryn {

// The list part of a search palette: the query, ranked results of which the first 50
// are rows, one selected row (answering FileResultRoles::isSelected) and the arrow
// keys that move it. A subclass owns the results, says how many there are and
// searches again when the query changes.
class SelectableResultList : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int maximumRows = 50;

    const QString &query() const { return m_query; }
    // A changed query selects the first row and searches again; until the new results
    // arrive the previous rows stay.
    void setQuery(const QString &query);
    // Nothing matches a non-empty query.
    bool showsNoMatches() const { return resultCount() == 0 && !m_query.isEmpty(); }
    // Escape, or a click beside the panel.
    void dismiss() { emit dismissRequested(); }

    int selectedIndex() const { return m_selectedIndex; }
    void moveUp();
    void moveDown();

    int rowCount(const QModelIndex &parent = {}) const override;

signals:
    void queryChanged();
    // The host removes the palette.
    void dismissRequested();
    void selectedIndexChanged(int index);
    // New results were delivered (the rows have been reset).
    void resultsChanged();

protected:
    using QAbstractListModel::QAbstractListModel;

    // Every result, the rows and those past them.
    virtual int resultCount() const = 0;
    // Searches for query(), cancelling the search in flight.
    virtual void recompute() = 0;
    void setSelectedIndex(int index);
    bool isSelected(int row) const { return row == m_selectedIndex; }
    // Replaces the results through `assign` as one model reset.
    template <typename Assign>
    void resetResults(Assign &&assign)
    {
        beginResetModel();
        assign();
        endResetModel();
        emit resultsChanged();
    }

private:
    QString m_query;
    int m_selectedIndex = 0;
};

} // namespace Tessaryn
