/*
 * Converts UUIDs to and from their stored text; parse() checks the layout itself before calling
 * Qt, because QUuid::fromString also accepts braces.
 */
#include "ZorvelKitCore/UUIDText.h"

#include <cctype>

namespace Zorvel::UUIDText {

QString format(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parse(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool hyphenSlot = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenSlot) {
            if (c != u'-')
                return std::nullopt;
        } else if (!isxdigit(c.unicode() < 128 ? c.unicode() : 0)) {
            // Non-ASCII characters reach isxdigit as 0, since larger values may lie outside its
            // domain.
            return std::nullopt;
        }
    }
    const QUuid uuid = QUuid::fromString(text);
    // fromString reports failure as a null UUID, so a null result counts only when the text spells
    // it out.
    if (uuid.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return uuid;
}

} // namespace Zorvel::UUIDText
