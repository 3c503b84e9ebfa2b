#pragma once

#include <Qt>

namespace Tessaryn::FileResultRoles {

// The item roles a list of file results answers for its delegate: the row's
// ScoredFile, and whether the row is the list's current one (the list's own selection,
// moved by the keys of the field that owns it, not Qt's).
enum : int {
    file = Qt::UserRole + 1,
    isSelected,
};

} // namespace Tessaryn::FileResultRoles
