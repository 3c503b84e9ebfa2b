/*
 * Reads hexadecimal text into an opaque colour and writes a colour back as such text; alpha plays
 * no part either way.
 */
#include "Core/Models/HexColor.h"

#include <cctype>

namespace Tessaryn {

std::optional<QColor> colorFromHex(QStringView text)
{
    while (text.startsWith(u'#'))
        text = text.mid(1);
    while (text.endsWith(u'#'))
        text.chop(1);
    if (text.size() != 6)
        return std::nullopt;
    for (const QChar c : text) {
        // Without this check toUInt would accept text such as "+12345" or "0x1234", both six
        // characters long.
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7f)
            return std::nullopt;
    }
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // "1A2B3C" splits into red 0x1A, green 0x2B and blue 0x3C.
    return QColor::fromRgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

QString hexText(const QColor &color)
{
    const QColor rgb = color.toRgb();
    auto byte = [](int value) { return QString::number(value, 16).toUpper().rightJustified(2, u'0'); };
    return u'#' + byte(rgb.red()) + byte(rgb.green()) + byte(rgb.blue());
}

} // namespace Tessaryn
