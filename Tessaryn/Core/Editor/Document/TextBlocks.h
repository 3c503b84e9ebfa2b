#pragma once

#include <QByteArrayView>

namespace Tessaryn::TextBlocks {

// The length in bytes of the longest text block of a Markdown text: a paragraph (its
// lines up to a blank line or the start of another block, in a list item or a block quote
// as well), a heading, a table row, or a fenced code or math block (blank lines
// included), without the addresses of its links and pictures. The editor page holds each
// text block as one run of text, which it lays out and writes back, so a block's length
// decides how long the page takes over it; the length of the whole text does not, nor do
// addresses, which the page keeps as attributes of their nodes (a picture embedded as a
// data address).
qsizetype longest(QByteArrayView markdown);

} // namespace Tessaryn::TextBlocks
