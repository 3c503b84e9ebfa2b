#include "Core/Editor/Document/TextBlocks.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace Tessaryn::TextBlocks {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }

bool isBlank(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return isSpace(c) || c == '\r'; });
}

// A place in a line, by byte and by column as Markdown reads indentation: a tab reaches the
// next multiple of four columns, and a tab taken in part leaves the rest of its columns as
// indentation.
class LineCursor {
public:
    explicit LineCursor(QByteArrayView line)
        : m_line(line)
    {
    }

    // The columns of indentation from here.
    qsizetype indent() const
    {
        qsizetype column = m_column + m_spare;
        for (qsizetype at = m_at; at < m_line.size() && isSpace(m_line[at]); ++at)
            column += m_line[at] == ' ' ? 1 : 4 - column % 4;
        return column - m_column;
    }

    // The line after the indentation.
    QByteArrayView afterIndent() const
    {
        qsizetype at = m_at;
        while (at < m_line.size() && isSpace(m_line[at]))
            ++at;
        return m_line.sliced(at);
    }

    // The line from here, indentation included.
    QByteArrayView rest() const { return m_line.sliced(m_at); }

    void skipColumns(qsizetype columns)
    {
        while (columns > 0) {
            if (m_spare > 0) {
                const qsizetype taken = std::min(m_spare, columns);
                m_spare -= taken;
                m_column += taken;
                columns -= taken;
                continue;
            }
            if (m_at >= m_line.size() || !isSpace(m_line[m_at]))
                return;
            const qsizetype width = m_line[m_at] == ' ' ? 1 : 4 - m_column % 4;
            ++m_at;
            const qsizetype taken = std::min(width, columns);
            m_spare = width - taken;
            m_column += taken;
            columns -= taken;
        }
    }

    void skipIndent() { skipColumns(indent()); }

    // Past `bytes` bytes after the indentation (a marker).
    void skipMarker(qsizetype bytes)
    {
        skipIndent();
        m_at += bytes;
        m_column += bytes;
    }

private:
    QByteArrayView m_line;
    qsizetype m_at = 0;
    qsizetype m_column = 0;
    qsizetype m_spare = 0;
};

// The marker of a code or math fence: at least three backticks or tildes, or two dollars.
struct Fence {
    char mark;
    qsizetype length;
};

std::optional<Fence> fenceOf(QByteArrayView text)
{
    if (text.isEmpty() || (text[0] != '`' && text[0] != '~' && text[0] != '$'))
        return std::nullopt;
    qsizetype length = 0;
    while (length < text.size() && text[length] == text[0])
        ++length;
    if (length < (text[0] == '$' ? 2 : 3))
        return std::nullopt;
    return Fence{text[0], length};
}

// The fence a line opens, if any. Backticks followed by more backticks on the line are
// inline code, and "$$ … $$" is math that ends on its line.
std::optional<Fence> opening(QByteArrayView text)
{
    const std::optional<Fence> fence = fenceOf(text);
    if (!fence)
        return std::nullopt;
    const QByteArrayView rest = text.sliced(fence->length);
    if ((fence->mark == '`' && rest.indexOf('`') >= 0) || (fence->mark == '$' && rest.indexOf("$$") >= 0))
        return std::nullopt;
    return fence;
}

bool closes(const Fence &fence, QByteArrayView text)
{
    const std::optional<Fence> found = fenceOf(text);
    return found && found->mark == fence.mark && found->length >= fence.length && isBlank(text.sliced(found->length));
}

// An ATX heading: one to six "#" and then a space, a tab or the line's end.
bool isHeading(QByteArrayView text)
{
    qsizetype level = 0;
    while (level < text.size() && text[level] == '#')
        ++level;
    return level >= 1 && level <= 6 && (level == text.size() || isSpace(text[level]) || text[level] == '\r');
}

// A line that is a block of its own: an ATX heading or a table row.
bool isOneLineBlock(QByteArrayView text)
{
    return isHeading(text) || text.startsWith('|');
}

// Three or more "-", "*" or "_" alone on the line, spaces between them allowed.
bool isThematicBreak(QByteArrayView text)
{
    if (text.isEmpty() || (text[0] != '-' && text[0] != '*' && text[0] != '_'))
        return false;
    qsizetype marks = 0;
    for (const char c : text) {
        if (c == text[0])
            ++marks;
        else if (!isSpace(c) && c != '\r')
            return false;
    }
    return marks >= 3;
}

// The line under a paragraph that makes it a heading: a run of "=" or of "-".
bool isSetextUnderline(QByteArrayView text)
{
    if (text.isEmpty() || (text[0] != '=' && text[0] != '-'))
        return false;
    qsizetype run = 0;
    while (run < text.size() && text[run] == text[0])
        ++run;
    return isBlank(text.sliced(run));
}

// The marker that starts a list item: "-", "+" or "*", or up to nine digits and "." or ")",
// followed by white space or the line's end.
struct ListMarker {
    qsizetype length;
    bool ordered;
    bool startsAtOne;
};

std::optional<ListMarker> listMarkerOf(QByteArrayView text)
{
    qsizetype length = 0;
    bool ordered = false;
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+' || text[0] == '*')) {
        length = 1;
    } else {
        while (length < text.size() && length < 9 && text[length] >= '0' && text[length] <= '9')
            ++length;
        if (length == 0 || length >= text.size() || (text[length] != '.' && text[length] != ')'))
            return std::nullopt;
        ordered = true;
        ++length;
    }
    if (length < text.size() && !isSpace(text[length]) && text[length] != '\r')
        return std::nullopt;
    const bool startsAtOne = ordered && std::all_of(text.begin(), text.begin() + length - 2, [](char c) { return c == '0'; })
        && text[length - 2] == '1';
    return ListMarker{length, ordered, startsAtOne};
}

// The length of the link or picture address at the start of `rest`: up to its closing
// ">" when written in angle brackets, else up to white space or a ")" that closes no "(".
qsizetype destinationLength(QByteArrayView rest)
{
    if (rest.startsWith('<')) {
        const qsizetype close = rest.indexOf('>');
        return close < 0 ? 0 : close + 1;
    }
    qsizetype depth = 0;
    qsizetype at = 0;
    for (; at < rest.size(); ++at) {
        const char c = rest[at];
        if (c == '\\' && at + 1 < rest.size()) {
            ++at;
            continue;
        }
        if (isSpace(c) || c == '\r' || (c == ')' && depth == 0))
            break;
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    }
    return at;
}

// The bytes of a line that are link and picture addresses: each one after "](" (an inline
// link or picture) and the one after "]:" of a line that starts a link reference definition.
// The page keeps an address as an attribute of its node and lays out none of it, so a
// picture embedded as a data address of a megabyte costs it no more than its name.
qsizetype addressBytes(QByteArrayView text)
{
    qsizetype bytes = 0;
    if (text.startsWith('[')) {
        const qsizetype colon = text.indexOf("]:");
        if (colon > 0) {
            qsizetype at = colon + 2;
            while (at < text.size() && isSpace(text[at]))
                ++at;
            bytes += destinationLength(text.sliced(at));
        }
    }
    for (qsizetype at = text.indexOf("]("); at >= 0; at = text.indexOf("](", at)) {
        at += 2;
        const qsizetype length = destinationLength(text.sliced(at));
        bytes += length;
        at += length;
    }
    return bytes;
}

// Reads a text line by line into its blocks as Markdown reads them, keeping the longest: the
// quotes and list items a line continues (a quote by its marker, a list item by indentation
// as deep as its text, or any line while it continues a paragraph), the ones it starts, and
// the block it is part of. A list item's text starts where its marker's white space ends, so
// an item nested three deep, four spaces or more in, is a block of its own, as the page reads
// it. A block is measured from the start of its first line to the end of its last, with the
// markers and indentation of its containers.
class BlockReader {
public:
    void read(QByteArrayView line, qsizetype lineStart)
    {
        LineCursor at(line);
        const qsizetype matched = continuedContainers(at);
        const bool allMatched = matched == qsizetype(m_open.size());
        if (m_leaf == Leaf::fence) {
            if (allMatched) {
                measure(line, lineStart);
                const QByteArrayView text = at.afterIndent();
                if (at.indent() <= 3 && closes(*m_fence, text))
                    endBlock();
                ++m_line;
                return;
            }
            endBlock();
        }
        const bool paragraph = m_leaf == Leaf::paragraph;
        const bool started = startContainers(at, matched, paragraph && allMatched);
        const QByteArrayView text = at.afterIndent();
        const bool indented = at.indent() >= 4;
        if (!started && !allMatched) {
            if (paragraph && !isBlank(text) && (indented || !startsLeaf(text))) {
                continueBlock(line, lineStart, text);
                return;
            }
            m_open.resize(matched);
            endBlock();
        }
        if (started)
            endBlock();
        if (isBlank(text)) {
            if (m_leaf != Leaf::indentedCode)
                endBlock();
        } else if (indented) {
            if (m_leaf == Leaf::none)
                startBlock(Leaf::indentedCode, lineStart);
            continueBlock(line, lineStart, m_leaf == Leaf::paragraph ? text : QByteArrayView());
            return;
        } else if (const std::optional<Fence> fence = opening(text)) {
            startBlock(Leaf::fence, lineStart);
            m_fence = fence;
            measure(line, lineStart);
        } else if (m_leaf == Leaf::paragraph && isSetextUnderline(text)) {
            continueBlock(line, lineStart, text);
            endBlock();
            return;
        } else if (isThematicBreak(text)) {
            endBlock();
        } else if (isOneLineBlock(text)) {
            startBlock(Leaf::paragraph, lineStart);
            continueBlock(line, lineStart, text);
            endBlock();
            return;
        } else {
            if (m_leaf != Leaf::paragraph)
                startBlock(Leaf::paragraph, lineStart);
            continueBlock(line, lineStart, text);
            return;
        }
        ++m_line;
    }

    Longest longest() const { return m_longest; }

private:
    enum class Leaf { none, paragraph, indentedCode, fence };
    // A quote, or a list item whose text starts `width` columns in.
    struct Container {
        bool quote;
        qsizetype width;
    };

    // How many of the open containers the line continues, the cursor moved past their markers.
    qsizetype continuedContainers(LineCursor &at) const
    {
        qsizetype matched = 0;
        for (const Container &container : m_open) {
            if (container.quote) {
                if (at.indent() > 3 || !at.afterIndent().startsWith('>'))
                    break;
                skipQuoteMarker(at);
            } else if (!isBlank(at.rest())) {
                if (at.indent() < container.width)
                    break;
                at.skipColumns(container.width);
            }
            ++matched;
        }
        return matched;
    }

    static void skipQuoteMarker(LineCursor &at)
    {
        at.skipMarker(1);
        at.skipColumns(std::min<qsizetype>(at.indent(), 1));
    }

    // Opens the quotes and list items the line starts after the `matched` ones it continues,
    // closing the others first; whether it starts any. Text that continues a paragraph
    // starts no empty list item nor an ordered one from another number than 1.
    bool startContainers(LineCursor &at, qsizetype matched, bool inParagraph)
    {
        bool started = false;
        for (;;) {
            if (at.indent() > 3)
                return started;
            const QByteArrayView text = at.afterIndent();
            if (text.startsWith('>')) {
                m_open.resize(matched);
                skipQuoteMarker(at);
                m_open.push_back({true, 0});
            } else if (const std::optional<ListMarker> marker = isThematicBreak(text) ? std::nullopt : listMarkerOf(text)) {
                const bool empty = isBlank(text.sliced(marker->length));
                if (inParagraph && !started && (empty || (marker->ordered && !marker->startsAtOne)))
                    return false;
                m_open.resize(matched);
                const qsizetype before = at.indent();
                at.skipMarker(marker->length);
                const qsizetype space = at.indent();
                // Five columns or more after the marker: its text is code indented by one.
                const qsizetype gap = empty || space > 4 ? 1 : space;
                at.skipColumns(gap);
                m_open.push_back({false, before + marker->length + gap});
            } else {
                return started;
            }
            started = true;
            matched = qsizetype(m_open.size());
        }
    }

    // A line that starts a block of its own rather than continue a paragraph lazily.
    static bool startsLeaf(QByteArrayView text)
    {
        return opening(text) || isThematicBreak(text) || isOneLineBlock(text);
    }

    void startBlock(Leaf leaf, qsizetype lineStart)
    {
        m_leaf = leaf;
        m_blockStart = lineStart;
        m_blockLine = m_line;
        m_addresses = 0;
    }

    void endBlock()
    {
        m_leaf = Leaf::none;
        m_fence.reset();
    }

    // The line is the block's next; `text` is where its links' addresses are.
    void continueBlock(QByteArrayView line, qsizetype lineStart, QByteArrayView text)
    {
        m_addresses += addressBytes(text);
        measure(line, lineStart);
        ++m_line;
    }

    void measure(QByteArrayView line, qsizetype lineStart)
    {
        m_longest.bytes = std::max(m_longest.bytes, lineStart + line.size() - m_blockStart - m_addresses);
        m_longest.lines = std::max(m_longest.lines, m_line - m_blockLine + 1);
    }

    std::vector<Container> m_open;
    Leaf m_leaf = Leaf::none;
    std::optional<Fence> m_fence;
    qsizetype m_blockStart = 0;
    qsizetype m_blockLine = 0;
    qsizetype m_line = 0;
    qsizetype m_addresses = 0; // bytes of addresses in the block so far, not laid out
    Longest m_longest;
};

} // namespace

Longest longest(QByteArrayView markdown)
{
    BlockReader reader;
    qsizetype lineStart = 0;
    while (lineStart < markdown.size()) {
        const void *newline = std::memchr(markdown.data() + lineStart, '\n', size_t(markdown.size() - lineStart));
        const qsizetype lineEnd = newline ? static_cast<const char *>(newline) - markdown.data() : markdown.size();
        reader.read(markdown.sliced(lineStart, lineEnd - lineStart), lineStart);
        lineStart = lineEnd + 1;
    }
    return reader.longest();
}

} // namespace Tessaryn::TextBlocks
