#pragma once

// Types queries one key at a time into a quick-open search over 100,000 and 1,000,000
// generated paths and prints per-keystroke median and p99; times `fzf --filter` and this
// program's own --filter on the same lists and queries and prints the ratios.
int runKeystrokeBenchmark();
