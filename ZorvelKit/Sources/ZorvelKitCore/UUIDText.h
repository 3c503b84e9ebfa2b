#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace Zorvel::UUIDText {

// The one stored text form of a UUID: 36 upper-case characters, hyphenated,
// without braces ("6F9619FF-8B86-D011-B42D-00C04FC964FF").
QString format(const QUuid &uuid);

// Strict inverse of format(): exactly 36 characters in the 8-4-4-4-12 layout,
// hex digits of either case; anything else (braces, blanks, other lengths) is
// refused.
std::optional<QUuid> parse(QStringView text);

} // namespace Zorvel::UUIDText
