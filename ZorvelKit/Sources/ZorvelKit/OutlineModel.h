#pragma once

// The tree kit uses the platform layer's outline view pieces under its own names.

#include "PlatformViews/OutlineModel.h"

namespace Zorvel {

using Platform::OutlineModel;

} // namespace Zorvel
