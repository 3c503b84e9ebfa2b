#pragma once

#include <QString>

#include <optional>

namespace Tessaryn {

// Three-way merge of two texts that both changed since a common one, line by
// line: changes to different lines are all kept; none when both changed the
// same lines (or inserted different lines at the same place), which only the
// user can settle.
namespace LineMerge {

std::optional<QString> merge(const QString &base, const QString &ours, const QString &theirs);

} // namespace LineMerge
} // namespace Tessaryn
