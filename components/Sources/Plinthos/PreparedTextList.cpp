#include "Plinthos/PreparedTextList.h"

#include "Plinthos/CharacterCodes.h"
#include "Plinthos/ParallelFor.h"

#include <QString>

namespace Plinthos {

using namespace CharacterCodes;

void PreparedTextList::reserve(qsizetype count, qsizetype asciiBytes)
{
    m_entries.reserve(size_t(count));
    m_ascii.reserve(size_t(asciiBytes));
}

int PreparedTextList::append(std::initializer_list<QStringView> parts)
{
    bool ascii = true;
    char16_t previous = 0;
    qsizetype length = 0;
    for (QStringView part : parts) {
        for (QChar c : part) {
            const char16_t unit = c.unicode();
            ascii = ascii && unit < 128 && !(unit == '\n' && previous == '\r');
            previous = unit;
        }
        length += part.size();
    }

    Entry entry{};
    if (ascii) {
        entry.form = TextForm::Ascii;
        entry.offset = quint32(m_ascii.size());
        entry.length = quint32(length);
        for (QStringView part : parts) {
            for (QChar c : part) {
                const auto byte = static_cast<unsigned char>(c.unicode());
                m_ascii.push_back(char(byte));
                entry.characterMask |= maskBit(asciiLower(byte));
            }
        }
    } else {
        QString joined;
        joined.reserve(length);
        for (QStringView part : parts)
            joined.append(part);
        const QString nfc = joined.normalized(QString::NormalizationForm_C);
        entry.offset = quint32(m_utf16.size());
        entry.length = quint32(nfc.size());
        m_utf16.insert(m_utf16.end(), nfc.utf16(), nfc.utf16() + nfc.size());
        if (isOneUnitPerCharacter(nfc)) {
            entry.form = TextForm::Utf16;
            for (QChar c : nfc)
                entry.characterMask |= maskBit(lowerUnit(c.unicode()));
        } else {
            entry.form = TextForm::Clusters;
            QStringList clusters;
            std::vector<char32_t> chars;
            std::vector<char32_t> lower;
            ClusterCodes(clusters).appendCodes(nfc, chars, lower);
            for (char32_t code : lower)
                entry.characterMask |= maskBit(code);
        }
    }
    m_entries.push_back(entry);
    return int(m_entries.size() - 1);
}

int PreparedTextList::append(std::initializer_list<QUtf8StringView> parts)
{
    bool ascii = true;
    char previous = 0;
    for (QUtf8StringView part : parts) {
        for (char byte : part) {
            ascii = ascii && static_cast<unsigned char>(byte) < 128 && !(byte == '\n' && previous == '\r');
            previous = byte;
        }
    }
    if (!ascii) {
        QString joined;
        for (QUtf8StringView part : parts)
            joined.append(part.toString());
        return append(QStringView(joined));
    }
    Entry entry{};
    entry.form = TextForm::Ascii;
    entry.offset = quint32(m_ascii.size());
    for (QUtf8StringView part : parts) {
        m_ascii.insert(m_ascii.end(), part.data(), part.data() + part.size());
        for (char byte : part)
            entry.characterMask |= maskBit(asciiLower(static_cast<unsigned char>(byte)));
    }
    entry.length = quint32(m_ascii.size() - entry.offset);
    m_entries.push_back(entry);
    return int(m_entries.size() - 1);
}

void PreparedTextList::append(const PreparedTextList &other)
{
    const auto asciiShift = quint32(m_ascii.size());
    const auto utf16Shift = quint32(m_utf16.size());
    m_ascii.insert(m_ascii.end(), other.m_ascii.begin(), other.m_ascii.end());
    m_utf16.insert(m_utf16.end(), other.m_utf16.begin(), other.m_utf16.end());
    m_entries.reserve(m_entries.size() + other.m_entries.size());
    for (Entry entry : other.m_entries) {
        entry.offset += entry.form == TextForm::Ascii ? asciiShift : utf16Shift;
        m_entries.push_back(entry);
    }
}

std::optional<PreparedTextList> PreparedTextList::build(int count,
                                                        const std::function<void(PreparedTextList &, int)> &add,
                                                        const std::atomic<bool> &cancelled)
{
    constexpr int kChunk = 16384;
    const int chunks = (count + kChunk - 1) / kChunk;
    std::vector<PreparedTextList> parts(static_cast<size_t>(chunks));
    parallelFor(chunks, [&](int chunk) {
        if (cancelled.load())
            return;
        PreparedTextList &part = parts[size_t(chunk)];
        const int end = std::min(count, (chunk + 1) * kChunk);
        for (int i = chunk * kChunk; i < end; ++i)
            add(part, i);
    });
    if (cancelled.load())
        return std::nullopt;

    PreparedTextList list;
    size_t entries = 0;
    size_t bytes = 0;
    for (const PreparedTextList &part : parts) {
        entries += part.m_entries.size();
        bytes += part.m_ascii.size();
    }
    list.m_entries.reserve(entries);
    list.m_ascii.reserve(bytes);
    for (const PreparedTextList &part : parts)
        list.append(part);
    return list;
}

TextRef PreparedTextList::at(int index) const
{
    const Entry &entry = m_entries[size_t(index)];
    TextRef ref;
    ref.form = entry.form;
    ref.length = int(entry.length);
    ref.characterMask = entry.characterMask;
    if (entry.form == TextForm::Ascii)
        ref.ascii = m_ascii.data() + entry.offset;
    else
        ref.utf16 = m_utf16.data() + entry.offset;
    return ref;
}

} // namespace Plinthos
