#pragma once

// The tree kit uses the platform layer's outline view pieces under its own names.

#include "PlatformViews/OutlineRoles.h"

namespace Zorvel {

using Platform::RowPainter;
namespace OutlineRole = Platform::OutlineRole;

} // namespace Zorvel
