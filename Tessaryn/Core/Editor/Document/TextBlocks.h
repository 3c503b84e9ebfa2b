#pragma once

#include <QByteArrayView>

namespace Tessaryn::TextBlocks {

// The most bytes a block of a note may hold as written: what `longest` measures. The
// editor page holds a block as one run of text that it lays out, and reads a block back
// whole for some saves (a paste that splits it, a change of its kind), so a note with a
// longer block would take more than a few seconds to open and to save. Notes with a longer
// block are not opened for editing, and the page, given this limit, leaves out every change
// that would make a block longer than it as written (see DocumentPlugin).
constexpr qsizetype longestBytes = qsizetype(8) * 1024 * 1024;

// The most lines a block of a note may hold as written, for the same reasons. The page lays
// out each line of a block on its own, at a cost of kilobytes whatever the line's length: a
// code block of 2 million two-letter lines (6 MB) took the page past 6 GB and ended it, and
// a block of 250,000 lines costs about what one of 8 MB in lines of code does.
constexpr qsizetype longestLines = 250000;

// The most bytes and the most lines any block of a text holds (perhaps two blocks).
struct Longest {
    qsizetype bytes = 0;
    qsizetype lines = 0;
};

// The longest text blocks of a Markdown text as written, in bytes and in lines: a paragraph
// (its lines up to a blank line or the start of another block), a heading, a table row, or a
// fenced code or math block (blank lines and fences included), each measured from the start
// of its first line to the end of its last with the markers and indentation of the quotes
// and list items around it, without the addresses of its links and pictures. The blocks
// are those the editor's Markdown parser reads: a list item's text starts where its
// marker's white space ends, so an item nested in another is a block of its own however
// deep it is indented, while a line four columns deeper than its container's text
// continues the paragraph before it. The editor page holds each text block as one run of
// text, which it lays out and writes back, so a block's length decides how long the page
// takes over it; the length of the whole text does not, nor do addresses, which the page
// keeps as attributes of their nodes (a picture embedded as a data address).
Longest longest(QByteArrayView markdown);

} // namespace Tessaryn::TextBlocks
