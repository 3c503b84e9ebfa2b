#include "Core/Editor/Document/TextBlocks.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace Tessaryn::TextBlocks {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// The line without up to three spaces of indentation and the block quote markers
// before its content ("> > text" gives "text").
QByteArrayView content(QByteArrayView line)
{
    qsizetype at = 0;
    for (;;) {
        qsizetype indent = 0;
        while (indent < 3 && at + indent < line.size() && line[at + indent] == ' ')
            ++indent;
        if (at + indent >= line.size() || line[at + indent] != '>')
            return line.sliced(std::min(at + indent, line.size()));
        at += indent + 1;
        if (at < line.size() && isSpace(line[at]))
            ++at;
    }
}

bool isBlank(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return isSpace(c) || c == '\r'; });
}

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

// A line that is a block of its own: an ATX heading or a table row.
bool isOneLineBlock(QByteArrayView text)
{
    return text.startsWith('#') || text.startsWith('|');
}

// A line that starts a list item, whose paragraph the lines after it may continue.
bool startsListItem(QByteArrayView text)
{
    if (text.size() >= 2 && (text[0] == '-' || text[0] == '+' || text[0] == '*') && isSpace(text[1]))
        return true;
    qsizetype digits = 0;
    while (digits < text.size() && digits < 10 && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    return digits > 0 && digits + 1 < text.size() && (text[digits] == '.' || text[digits] == ')') && isSpace(text[digits + 1]);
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

} // namespace

Longest longest(QByteArrayView markdown)
{
    Longest longest;
    qsizetype blockStart = -1; // where the block being measured starts; -1: none
    qsizetype blockLine = 0;   // the number of the block's first line
    qsizetype addresses = 0;   // bytes of addresses in the block so far, not laid out
    std::optional<Fence> fence;
    qsizetype lineStart = 0;
    for (qsizetype line = 0; lineStart < markdown.size(); ++line) {
        const void *newline = std::memchr(markdown.data() + lineStart, '\n', size_t(markdown.size() - lineStart));
        const qsizetype lineEnd = newline ? static_cast<const char *>(newline) - markdown.data() : markdown.size();
        const QByteArrayView text = content(markdown.sliced(lineStart, lineEnd - lineStart));
        if (fence) {
            longest.bytes = std::max(longest.bytes, lineEnd - blockStart);
            longest.lines = std::max(longest.lines, line - blockLine + 1);
            if (closes(*fence, text)) {
                fence.reset();
                blockStart = -1;
            }
        } else if (isBlank(text)) {
            blockStart = -1;
        } else {
            fence = opening(text);
            if (fence || isOneLineBlock(text) || startsListItem(text) || blockStart < 0) {
                blockStart = lineStart;
                blockLine = line;
                addresses = 0;
            }
            if (!fence)
                addresses += addressBytes(text);
            longest.bytes = std::max(longest.bytes, lineEnd - blockStart - addresses);
            longest.lines = std::max(longest.lines, line - blockLine + 1);
            if (isOneLineBlock(text))
                blockStart = -1;
        }
        lineStart = lineEnd + 1;
    }
    return longest;
}

} // namespace Tessaryn::TextBlocks
