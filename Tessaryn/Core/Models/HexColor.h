#pragma once

#include <QColor>
#include <QStringView>
#include <optional>

namespace Tessaryn {

// The colour of a six-digit hexadecimal text: every "#" at either end is ignored and
// exactly six hexadecimal digits must remain (either case). Anything else — three or
// eight digits, rgb()/rgba(), colour names, empty text — gives no colour.
std::optional<QColor> colorFromHex(QStringView text);

// "#RRGGBB" with upper-case digits, the form colours are written in.
QString hexText(const QColor &color);

} // namespace Tessaryn
