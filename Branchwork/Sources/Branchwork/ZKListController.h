#pragma once

#include "Branchwork/AnyHashable.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <optional>

namespace Branchwork {

class ZKOutlineView;

// The imperative handle of a tree list: the caller makes one, hands it to
// the list and keeps it. It forces rebuilds, announces moves before the data
// changes (so the next update can carry identifiers, expansion and selection
// along), and scrolls, focuses or expands the list's view. Its view
// operations do nothing while the list has no view.
class ZKListController : public QObject {
    Q_OBJECT
public:
    using Remap = QHash<AnyHashable, AnyHashable>;

    explicit ZKListController(QObject *parent = nullptr);
    ~ZKListController() override;

    // The next update rebuilds even when the sections are unchanged.
    void refresh();

    // Announces that items move from the map's keys to its values; the move
    // is applied by the next update whose data changed. A later call replaces it.
    template <typename Key>
    void moveItems(const QHash<Key, Key> &moves, bool animated, bool remapSelection = true)
    {
        Remap remap;
        for (auto it = moves.cbegin(); it != moves.cend(); ++it)
            remap.insert(AnyHashable(it.key()), AnyHashable(it.value()));
        m_pendingMoveRemap = std::move(remap);
        m_pendingMoveAnimated = animated;
        m_pendingMoveRemapSelection = remapSelection;
    }

    // Scrolls the first selected row into view.
    void scrollToSelection();
    // Gives the list's view the keyboard focus.
    void makeFirstResponder();
    void revealSelection();
    // Expands every row, children included.
    void expandAll();

    // Read and reset by the list's update cycle.
    ZKOutlineView *outlineView() const;
    void setOutlineView(ZKOutlineView *view);
    int dataVersion() const { return m_dataVersion; }
    const std::optional<Remap> &pendingMoveRemap() const { return m_pendingMoveRemap; }
    bool pendingMoveAnimated() const { return m_pendingMoveAnimated; }
    bool pendingMoveRemapSelection() const { return m_pendingMoveRemapSelection; }
    void resetPendingMove();

private:
    QPointer<ZKOutlineView> m_outlineView;
    int m_dataVersion = 0;
    std::optional<Remap> m_pendingMoveRemap;
    bool m_pendingMoveAnimated = false;
    bool m_pendingMoveRemapSelection = true;
};

} // namespace Branchwork
