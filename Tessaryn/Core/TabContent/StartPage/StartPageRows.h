#pragma once

#include <QAbstractListModel>
#include <QPointer>

namespace Tessaryn {

class StartPageModel;

// The start page's result rows: the first few results of its model, each answering
// the file result roles (the file, and whether it is the highlighted row).
class StartPageRows : public QAbstractListModel {
    Q_OBJECT
public:
    explicit StartPageRows(StartPageModel *model, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QPointer<StartPageModel> m_model;
};

} // namespace Tessaryn
