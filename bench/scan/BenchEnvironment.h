#pragma once

namespace Bench {

// Before a benchmark that runs the web engine makes its application: the
// engine's sandbox cannot run as root (benchmarks in containers do) and there is
// no GPU to draw with; with `offscreen`, no display is needed either. Settings
// the caller's environment already holds are kept.
void prepareWebEngineRun(bool offscreen);

} // namespace Bench
