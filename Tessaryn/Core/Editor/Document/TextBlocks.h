#pragma once

#include <QByteArrayView>

namespace Tessaryn::TextBlocks {

// The length in bytes of the longest text block of a Markdown text: a paragraph (its
// lines up to a blank line or the start of another block, in a list item or a block quote
// as well), a heading, a table row, or a fenced code or math block (blank lines
// included). The editor page holds each text block as one run of text, which it reads,
// lays out and writes back whole at every change, so a block's length decides how long
// the page takes over it; the length of the whole text does not.
qsizetype longest(QByteArrayView markdown);

} // namespace Tessaryn::TextBlocks
