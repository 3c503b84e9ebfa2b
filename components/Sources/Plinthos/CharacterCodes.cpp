/*
 * Turns NFC text into integer codes, one per grapheme cluster, so that scoring compares characters
 * as plain integers. A single code point is its own code; any other cluster gets kClusterBase plus
 * its index in a list of cluster texts. Such codes mean something only together with that list, so
 * two texts compare correctly only when the second is interned into a list that starts with the
 * first's clusters.
 */
#include "Plinthos/CharacterCodes.h"

#include <QChar>
#include <QString>
#include <QTextBoundaryFinder>

namespace Plinthos::CharacterCodes {

namespace {

// The one character whose full lower case is longer than itself (İ → i + U+0307).
constexpr char16_t kCapitalIWithDot = 0x0130;

// A lone surrogate fails both tests and is interned by its text like a longer cluster. `codePoint`
// is written only on success.
bool isSingleCodePoint(QStringView cluster, char32_t *codePoint)
{
    if (cluster.size() == 1 && !QChar::isSurrogate(cluster[0].unicode())) {
        *codePoint = cluster[0].unicode();
        return true;
    }
    if (cluster.size() == 2 && QChar::isHighSurrogate(cluster[0].unicode())
        && QChar::isLowSurrogate(cluster[1].unicode())) {
        *codePoint = QChar::surrogateToUcs4(cluster[0], cluster[1]);
        return true;
    }
    return false;
}

template <typename Visit>
void forEachCluster(QStringView text, Visit visit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            visit(text.mid(start, end - start));
        start = end;
    }
}

} // namespace

bool isPlainAscii(QStringView text)
{
    char16_t previous = 0;
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 128 || (unit == '\n' && previous == '\r'))
            return false;
        previous = unit;
    }
    return true;
}

bool isOneUnitPerCharacter(QStringView nfcText)
{
    for (QChar c : nfcText) {
        if (c.isSurrogate() || c.unicode() == kCapitalIWithDot)
            return false;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, nfcText.data(), nfcText.size());
    qsizetype previous = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        // Surrogates are already ruled out, so a longer step means a base with combining marks
        // that NFC could not compose, or CR LF.
        if (end - previous > 1)
            return false;
        previous = end;
    }
    return true;
}

char32_t lowerUnit(char16_t unit)
{
    return unit < 128 ? asciiLower(static_cast<unsigned char>(unit)) : QChar::toLower(char32_t(unit));
}

char32_t ClusterCodes::codeOf(QStringView cluster)
{
    char32_t codePoint = 0;
    if (isSingleCodePoint(cluster, &codePoint))
        return codePoint;
    // The index is the code: the first cluster gets 0x110000, the next 0x110001. Reordering or
    // removing entries would change the meaning of codes already handed out.
    for (qsizetype i = 0; i < m_clusters.size(); ++i) {
        if (m_clusters.at(i) == cluster)
            return kClusterBase + char32_t(i);
    }
    m_clusters.append(cluster.toString());
    return kClusterBase + char32_t(m_clusters.size() - 1);
}

char32_t ClusterCodes::lowerCodeOf(QStringView cluster)
{
    // Lower-casing cluster by cluster keeps the string and its lower case in step.
    char32_t codePoint = 0;
    if (isSingleCodePoint(cluster, &codePoint) && codePoint != kCapitalIWithDot)
        return QChar::toLower(codePoint);
    // Lower-casing may leave a sequence that is not in NFC, so it is normalised again before the
    // lookup compares texts.
    return codeOf(cluster.toString().toLower().normalized(QString::NormalizationForm_C));
}

void ClusterCodes::appendCodes(QStringView nfcText, std::vector<char32_t> &chars, std::vector<char32_t> &lower)
{
    if (isPlainAscii(nfcText)) {
        for (QChar c : nfcText) {
            chars.push_back(c.unicode());
            lower.push_back(asciiLower(static_cast<unsigned char>(c.unicode())));
        }
        return;
    }
    forEachCluster(nfcText, [&](QStringView cluster) {
        chars.push_back(codeOf(cluster));
        lower.push_back(lowerCodeOf(cluster));
    });
}

// Expects a fresh object, since the vectors and the mask are added to. "Abca" gives distinctLower
// a, b, c and lowerIds 0, 1, 2, 0.
void QueryCodes::assign(QStringView nfcQuery)
{
    ClusterCodes(clusters).appendCodes(nfcQuery, chars, lower);
    asciiIds.fill(-1);
    for (char32_t code : lower) {
        characterMask |= maskBit(code);
        int id = -1;
        for (size_t known = 0; known < distinctLower.size(); ++known) {
            if (distinctLower[known] == code)
                id = int(known);
        }
        if (id < 0) {
            id = int(distinctLower.size());
            distinctLower.push_back(code);
            // Larger codes would index past the array; idOf searches distinctLower for them.
            if (code < 128)
                asciiIds[code] = qint16(id);
        }
        lowerIds.push_back(id);
    }
}

} // namespace Plinthos::CharacterCodes
