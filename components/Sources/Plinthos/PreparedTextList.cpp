#include "Plinthos/PreparedTextList.h"

#include "Plinthos/CharacterCodes.h"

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
