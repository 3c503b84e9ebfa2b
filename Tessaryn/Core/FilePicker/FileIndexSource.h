#pragma once

#include "Core/FilePicker/FileSource.h"

namespace Zorvel {
class FileIndex;
}

namespace Tessaryn {

// The files that a file index holds under the roots, in the index's own unsorted order
// (as quick open takes them). Call the source on the GUI thread, where the index lives.
FileSource fileIndexSource(const Zorvel::FileIndex &index);
// The same over the process-wide file index.
FileSource sharedFileIndexSource();

} // namespace Tessaryn
