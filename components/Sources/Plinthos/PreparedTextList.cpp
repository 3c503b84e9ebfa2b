/*
 * Packs texts end to end into shared buffers and keeps one small entry per text with its form,
 * place, length and character mask. Both append overloads first try a text as ASCII bytes and fall
 * back to normalised UTF-16 when that does not hold. For large inputs, build fills separate lists
 * in parallel and joins them in order by moving their buffers. Reading goes through at, which
 * turns an entry into a view that points into a buffer.
 */
#include "Plinthos/PreparedTextList.h"

#include "Plinthos/CharacterCodes.h"
#include "Plinthos/ParallelFor.h"

#include <QString>

#include <array>
#include <iterator>

namespace Plinthos {

using namespace CharacterCodes;

PreparedTextList::PreparedTextList() : m_asciiSegments(1), m_utf16Segments(1) {}

void PreparedTextList::reserve(qsizetype count, qsizetype asciiBytes)
{
    m_entries.reserve(size_t(count));
    m_asciiSegments.back().reserve(size_t(asciiBytes));
}

namespace {

// The character-mask bit of each ASCII character's lower case.
constexpr std::array<quint64, 128> kAsciiMaskBits = [] {
    std::array<quint64, 128> bits{};
    for (unsigned char c = 0; c < 128; ++c)
        bits[c] = maskBit(asciiLower(c));
    return bits;
}();

// Removes the padding after the last text of a byte buffer; returns where the next text goes.
size_t withoutPadding(std::vector<char> &ascii)
{
    // An empty buffer has no padding yet; a non-empty one ends in exactly kAsciiPadding bytes, so
    // cutting that many leaves the end of the last text.
    if (!ascii.empty())
        ascii.resize(ascii.size() - kAsciiPadding);
    return ascii.size();
}

// CR LF is one character, so text holding it cannot be scored byte by byte.
bool holdsCrLf(const char *begin, const char *end, quint64 mask)
{
    // A mask without the CR bit proves there is no CR, which spares most texts the scan. A set bit
    // only makes one possible, so the bytes decide.
    if (!(mask & maskBit('\r')))
        return false;
    for (const char *c = begin; c + 1 < end; ++c) {
        if (c[0] == '\r' && c[1] == '\n')
            return true;
    }
    return false;
}

} // namespace

int PreparedTextList::append(std::initializer_list<QStringView> parts)
{
    // Most texts are ASCII: copy them as bytes straight away, and take the copy back in
    // the rare case that a character beyond ASCII turns up.
    std::vector<char> &ascii = m_asciiSegments.back();
    // From here until the padding is put back the buffer breaks its rule of ending in spare bytes;
    // both ways out below restore it.
    const size_t start = withoutPadding(ascii);
    quint64 mask = 0;
    char16_t beyondAscii = 0;
    for (QStringView part : parts) {
        const size_t at = ascii.size();
        ascii.resize(at + size_t(part.size()));
        char *out = ascii.data() + at;
        const char16_t *in = part.utf16();
        for (qsizetype k = 0; k < part.size(); ++k) {
            const char16_t unit = in[k];
            // Collects any bit above the low seven over the whole text, so the loop needs no early
            // exit. If one turns up, the bytes and the mask gathered here are dropped.
            beyondAscii |= unit & 0xFF80;
            out[k] = char(unit);
            mask |= kAsciiMaskBits[unit & 0x7F];
        }
    }
    // The check runs over the joined bytes, so a CR ending one part and an LF starting the next
    // are found too.
    if (!beyondAscii && !holdsCrLf(ascii.data() + start, ascii.data() + ascii.size(), mask))
        return appendAsciiEntry(start, mask);
    // Drops the trial copy and restores the padding behind the previous text.
    ascii.resize(start + kAsciiPadding, 0);
    QString joined;
    for (QStringView part : parts)
        joined.append(part);
    // The parts are joined before normalising, so a combining mark that starts one part can
    // compose with the letter that ends the part before.
    return appendUnicode(joined);
}

int PreparedTextList::append(std::initializer_list<QUtf8StringView> parts)
{
    std::vector<char> &ascii = m_asciiSegments.back();
    const size_t start = withoutPadding(ascii);
    for (QUtf8StringView part : parts)
        ascii.insert(ascii.end(), part.data(), part.data() + part.size());
    quint64 mask = 0;
    unsigned char beyondAscii = 0;
    for (size_t k = start; k < ascii.size(); ++k) {
        const auto byte = static_cast<unsigned char>(ascii[k]);
        beyondAscii |= byte & 0x80;
        mask |= kAsciiMaskBits[byte & 0x7F];
    }
    if (!beyondAscii && !holdsCrLf(ascii.data() + start, ascii.data() + ascii.size(), mask))
        return appendAsciiEntry(start, mask);
    ascii.resize(start + kAsciiPadding, 0);
    QString joined;
    for (QUtf8StringView part : parts)
        joined.append(part.toString());
    return appendUnicode(joined);
}

// Records the bytes from start to the buffer's end as one text. The caller must have written them
// already and not yet added padding, since the length is taken from the buffer's size.
int PreparedTextList::appendAsciiEntry(size_t start, quint64 characterMask)
{
    Entry entry{};
    entry.form = TextForm::Ascii;
    entry.segment = quint32(m_asciiSegments.size() - 1);
    entry.offset = quint32(start);
    std::vector<char> &ascii = m_asciiSegments.back();
    entry.length = quint32(ascii.size() - start);
    entry.characterMask = characterMask;
    ascii.resize(ascii.size() + kAsciiPadding, 0);
    m_entries.push_back(entry);
    return int(m_entries.size() - 1);
}

int PreparedTextList::appendUnicode(const QString &text)
{
    // Offsets and lengths refer to the normalised text, which can be shorter than the input: "e"
    // plus a combining acute accent becomes one unit.
    const QString nfc = text.normalized(QString::NormalizationForm_C);
    std::vector<char16_t> &utf16 = m_utf16Segments.back();
    Entry entry{};
    entry.segment = quint32(m_utf16Segments.size() - 1);
    entry.offset = quint32(utf16.size());
    entry.length = quint32(nfc.size());
    utf16.insert(utf16.end(), nfc.utf16(), nfc.utf16() + nfc.size());
    if (isOneUnitPerCharacter(nfc)) {
        entry.form = TextForm::Utf16;
        for (QChar c : nfc)
            entry.characterMask |= maskBit(lowerUnit(c.unicode()));
    } else {
        entry.form = TextForm::Clusters;
        QStringList clusters;
        std::vector<char32_t> chars;
        std::vector<char32_t> lower;
        // The split serves only to fill the mask; the entry keeps the normalised text, not its
        // clusters or codes.
        ClusterCodes(clusters).appendCodes(nfc, chars, lower);
        for (char32_t code : lower)
            entry.characterMask |= maskBit(code);
    }
    m_entries.push_back(entry);
    return int(m_entries.size() - 1);
}

void PreparedTextList::append(PreparedTextList &&other)
{
    // The other list's buffers are taken over whole; only its entries are copied.
    const auto asciiBase = quint32(m_asciiSegments.size());
    // Both bases are read before the buffers move in, as they are the numbers the first incoming
    // buffers will get. With one ASCII buffer here, the other list's ASCII segment 0 becomes 1,
    // while offsets stay as they are.
    const auto utf16Base = quint32(m_utf16Segments.size());
    std::move(other.m_asciiSegments.begin(), other.m_asciiSegments.end(), std::back_inserter(m_asciiSegments));
    std::move(other.m_utf16Segments.begin(), other.m_utf16Segments.end(), std::back_inserter(m_utf16Segments));
    m_entries.reserve(m_entries.size() + other.m_entries.size());
    for (Entry entry : other.m_entries) {
        entry.segment += entry.form == TextForm::Ascii ? asciiBase : utf16Base;
        m_entries.push_back(entry);
    }
    // The moved-from list is reset to one empty buffer per form, because appending needs a last
    // buffer to write to.
    other = PreparedTextList();
}

std::optional<PreparedTextList> PreparedTextList::build(int count,
                                                        const std::function<void(PreparedTextList &, int)> &add,
                                                        const std::atomic<bool> &cancelled)
{
    constexpr int kChunk = 16384;
    constexpr qsizetype kBytesPerText = 64; // reserved only; pages that stay unused cost nothing
    // Rounds up: 40000 texts give 3 chunks, of 16384, 16384 and 7232 texts. A count of 0 gives no
    // chunks and an empty list.
    const int chunks = (count + kChunk - 1) / kChunk;
    std::vector<PreparedTextList> parts(static_cast<size_t>(chunks));
    parallelFor(chunks, [&](int chunk) {
        // Cancelling is noticed between chunks; a chunk already begun runs to its end.
        if (cancelled.load())
            return;
        PreparedTextList part;
        const int begin = chunk * kChunk;
        const int end = std::min(count, begin + kChunk);
        part.reserve(end - begin, (end - begin) * kBytesPerText);
        for (int i = begin; i < end; ++i)
            add(part, i);
        // Each chunk writes only its own slot, so no lock is needed, and joining the slots in
        // order gives text i index i as long as add appends one text per call.
        parts[size_t(chunk)] = std::move(part);
    });
    // Skipped chunks leave empty slots, which would shift the indices of later texts, so nothing
    // is returned.
    if (cancelled.load())
        return std::nullopt;

    PreparedTextList list;
    list.m_entries.reserve(size_t(count));
    for (PreparedTextList &part : parts)
        list.append(std::move(part));
    return list;
}

// The index is not checked. The view's pointer lasts only while its buffer stays put: a later
// append may reallocate the buffer.
TextRef PreparedTextList::at(int index) const
{
    const Entry &entry = m_entries[size_t(index)];
    TextRef ref;
    ref.form = entry.form;
    ref.length = int(entry.length);
    ref.characterMask = entry.characterMask;
    if (entry.form == TextForm::Ascii)
        ref.ascii = m_asciiSegments[entry.segment].data() + entry.offset;
    else
        ref.utf16 = m_utf16Segments[entry.segment].data() + entry.offset;
    return ref;
}

} // namespace Plinthos
