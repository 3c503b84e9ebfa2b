#pragma once

#include <QString>

#include <optional>

namespace Tessaryn::SizeText {

// The size text an embed's size field keeps: ASCII digits (the width) and, when
// `allowsHeight`, one "x" (typed as "x" or "×") after at least one digit followed by
// digits (the height). Every other character is dropped.
QString filtered(const QString &text, bool allowsHeight);

// A whole number as written in base ten: an optional sign then ASCII digits only,
// within the 64-bit range. None for anything else.
std::optional<qint64> decimal(const QString &text);

// The text after a stepper click: the width changed by `amount` (at least 16), the
// height part kept. A text without a readable width starts from `renderedWidth`,
// rounded. None when the click cannot be applied (a rendered width that is not a
// finite 64-bit number, or a sum that overflows): the click is ignored.
std::optional<QString> stepped(const QString &text, qint64 amount, double renderedWidth);

} // namespace Tessaryn::SizeText
