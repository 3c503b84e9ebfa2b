#pragma once

#include "Markloom/Outline/HeadingItem.h"

#include <QAbstractListModel>
#include <QPointer>
#include <optional>

namespace Markloom {

class OutlinePlugin;

// The rows of the outline panel: one per heading of an outline plugin, in outline
// order, following the plugin's headings and its active heading. Without a plugin
// the list is empty.
class OutlineListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        LevelRole,
        PositionRole,
        ActiveRole,
    };

    explicit OutlineListModel(QObject *parent = nullptr);

    void setPlugin(OutlinePlugin *plugin);
    OutlinePlugin *plugin() const { return m_plugin; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of the active heading; none when no heading is active.
    std::optional<int> activeRow() const;

private:
    void reload();
    void updateActiveRow();

    QPointer<OutlinePlugin> m_plugin;
    QList<HeadingItem> m_headings;
    std::optional<QString> m_activeID;
};

} // namespace Markloom
