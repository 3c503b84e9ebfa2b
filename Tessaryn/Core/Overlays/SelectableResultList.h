#pragma once

#include <QAbstractListModel>

namespace Tessaryn {

// The list part of a search palette: ranked results of which the first 50 are rows,
// one selected row (answering FileResultRoles::isSelected) and the arrow keys that
// move it. A subclass owns the results and says how many there are.
class SelectableResultList : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int maximumRows = 50;

    int selectedIndex() const { return m_selectedIndex; }
    void moveUp();
    void moveDown();

    int rowCount(const QModelIndex &parent = {}) const override;

signals:
    void selectedIndexChanged(int index);
    // New results were delivered (the rows have been reset).
    void resultsChanged();

protected:
    using QAbstractListModel::QAbstractListModel;

    // Every result, the rows and those past them.
    virtual int resultCount() const = 0;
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
    int m_selectedIndex = 0;
};

} // namespace Tessaryn
