#pragma once

#include <QtGlobal>

#include <optional>

namespace Platform {

// How much memory the process can still take before the system (or the control
// group it runs in) starts reclaiming or killing: the kernel's estimate of available
// memory, narrowed by the group's limit. None when neither can be read.
std::optional<qint64> spareMemoryBytes();

} // namespace Platform
