/*
 * Filters, reads and steps the text of an embed's size field, written as a width with an optional
 * "x" and height. Stepping reads the width through the strict number parser and carries the rest
 * over as text.
 */
#include "Core/Editor/LinkPopover/SizeText.h"

#include <cmath>
#include <limits>

namespace Tessaryn::SizeText {

QString filtered(const QString &text, bool allowsHeight)
{
    QString result;
    bool separatorAccepted = false;
    for (const QChar ch : text) {
        if (ch >= u'0' && ch <= u'9') {
            result += ch;
        } else if (allowsHeight && (ch == u'x' || ch == u'\u00D7') && !separatorAccepted && !result.isEmpty()) {
            // "300×200x5" becomes "300x2005": the first separator is normalized, the second
            // dropped. A leading "x" is dropped too.
            result += u'x';
            separatorAccepted = true;
        }
    }
    return result;
}

std::optional<qint64> decimal(const QString &text)
{
    const qsizetype start = (text.startsWith(u'+') || text.startsWith(u'-')) ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    // Checked by hand because toLongLong would also accept surrounding spaces; after this it can
    // fail only on range.
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QString> stepped(const QString &text, qint64 amount, double renderedWidth)
{
    const qsizetype separator = text.indexOf(u'x');
    const QString widthPart = separator < 0 ? text : text.left(separator);

    std::optional<qint64> width = decimal(widthPart);
    // Also taken for "x200", whose width part is empty.
    if (!width) {
        const double rounded = std::round(renderedWidth); // halves away from zero
        // 2^63 is the first double past the range; anything at or beyond it cannot be read.
        if (!std::isfinite(rounded) || rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0)
            return std::nullopt;
        width = qint64(rounded);
    }
    qint64 sum = 0;
    if (__builtin_add_overflow(*width, amount, &sum))
        return std::nullopt;
    // "20x90" stepped by -10 gives 10, raised to 16, and so "16x90"; the copied tail starts at the
    // "x" itself.
    QString result = QString::number(std::max<qint64>(16, sum));
    if (separator >= 0)
        result += text.mid(separator);
    return result;
}

} // namespace Tessaryn::SizeText
