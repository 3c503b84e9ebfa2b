#pragma once

#include <QString>

// Reads paths from standard input, one a line, and prints those matching the query best
// first, one a line, like `fzf --filter`. Each path is matched the way quick open matches
// a file: its name, a space, then its folder.
int runFilter(const QString &query);
