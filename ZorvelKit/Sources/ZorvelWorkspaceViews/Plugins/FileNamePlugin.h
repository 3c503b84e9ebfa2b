#pragma once

#include "ZorvelFiles/FileTree/FileRow.h"
#include "ZorvelKit/TreeContext.h"

#include <QSet>
#include <QString>

#include <functional>

namespace Zorvel {

// Holds which file extensions (lower case) rows hide in their names; the row
// views, the create plugin and the rename command read it. Hides none until
// the workspace tree sets it.
class FileNamePlugin : public TreePlugin<FileRow> {
public:
    std::function<QSet<QString>()> hiddenExtensions = [] { return QSet<QString>(); };

    void install(TreeContext<FileRow> &) override {}
};

} // namespace Zorvel
