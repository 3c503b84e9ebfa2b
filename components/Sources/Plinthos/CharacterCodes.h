#pragma once

// Internal helpers shared by the scorer and the prepared text list: how characters
// (grapheme clusters) become integer codes that compare equal exactly when the
// clusters are equal after NFC normalisation.

#include <QStringList>
#include <QStringView>

#include <array>
#include <vector>

namespace Plinthos::CharacterCodes {

// Codes at or above this value name multi-code-point clusters interned in a list.
constexpr char32_t kClusterBase = 0x110000;

constexpr char32_t asciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? char32_t(c + ('a' - 'A')) : char32_t(c);
}

// Characters that end a word without being white space.
constexpr bool isGap(char32_t c)
{
    switch (c) {
    case '\\': case '/': case '_': case '+': case '.': case '#':
    case '"': case '@': case '[': case '(': case '{': case '&':
        return true;
    default:
        return false;
    }
}

// White space and the hyphen.
constexpr bool isSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '-';
}

// The bit of a lower-cased character code in a character mask.
constexpr quint64 maskBit(char32_t lowered)
{
    if (lowered >= 'a' && lowered <= 'z')
        return quint64(1) << (lowered - 'a');
    if (lowered >= '0' && lowered <= '9')
        return quint64(1) << (26 + lowered - '0');
    if (lowered < 128)
        return quint64(1) << (36 + lowered % 27);
    return quint64(1) << 63;
}

// True when every UTF-16 unit is ASCII and there is no CR LF pair (one cluster of two).
bool isPlainAscii(QStringView text);

// True when the NFC text has one character per UTF-16 unit and each unit's lower case
// is one unit as well.
bool isOneUnitPerCharacter(QStringView nfcText);

// The lower case of a one-unit character of such a text.
char32_t lowerUnit(char16_t unit);

// Turns clusters into codes, interning multi-code-point clusters into `clusters`.
class ClusterCodes {
public:
    explicit ClusterCodes(QStringList &clusters) : m_clusters(clusters) {}

    char32_t codeOf(QStringView cluster);
    char32_t lowerCodeOf(QStringView cluster);

    // Splits NFC text into clusters and appends the codes of each and of its lower case.
    void appendCodes(QStringView nfcText, std::vector<char32_t> &chars, std::vector<char32_t> &lower);

private:
    QStringList &m_clusters;
};

// A query's characters as codes, with what scoring needs to find them in a string.
struct QueryCodes {
    std::vector<char32_t> chars; // per character: its code
    std::vector<char32_t> lower; // per character: the code of its lower case
    QStringList clusters;        // texts of the multi-code-point codes, in code order
    quint64 characterMask = 0;
    // The distinct lower-case codes, each with an id; per character the id of its lower case.
    std::vector<char32_t> distinctLower;
    std::vector<int> lowerIds;
    std::array<qint16, 128> asciiIds{}; // id of an ASCII lower-case code, or -1

    void assign(QStringView nfcQuery);
    // The id of a lower-case string character among the query's, or -1.
    int idOf(char32_t lowered) const
    {
        if (lowered < 128)
            return asciiIds[lowered];
        for (size_t id = 0; id < distinctLower.size(); ++id) {
            if (distinctLower[id] == lowered)
                return int(id);
        }
        return -1;
    }
};

} // namespace Plinthos::CharacterCodes
