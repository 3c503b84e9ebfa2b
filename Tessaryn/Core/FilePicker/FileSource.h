#pragma once

#include <QStringList>

#include <functional>

namespace Tessaryn {

// Yields the absolute paths of every indexed file under the given root folders, in the
// index's order. The file index provides it in the application; tests pass a fake.
using FileSource = std::function<QStringList(const QStringList &rootPaths)>;

} // namespace Tessaryn
