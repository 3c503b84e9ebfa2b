/*
 * Thin, stateless wrappers that put ICU's character properties and names into Qt types.
 */
#include "ZorvelWorkspace/Plugins/Icon/EmojiProperties.h"

#include <unicode/uchar.h>

namespace Zorvel::EmojiProperties {

bool isEmoji(char32_t scalar)
{
    return u_hasBinaryProperty(UChar32(scalar), UCHAR_EMOJI);
}

bool hasEmojiPresentation(char32_t scalar)
{
    return u_hasBinaryProperty(UChar32(scalar), UCHAR_EMOJI_PRESENTATION);
}

bool isEmojiModifier(char32_t scalar)
{
    return u_hasBinaryProperty(UChar32(scalar), UCHAR_EMOJI_MODIFIER);
}

QString name(char32_t scalar)
{
    char buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_charName(UChar32(scalar), U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &status);
    // A name too long for the buffer is reported as a failure, and a character without a name
    // gives length 0; both return empty text. The explicit length means no terminator is needed.
    if (U_FAILURE(status) || length <= 0)
        return {};
    return QString::fromLatin1(buffer, length);
}

} // namespace Zorvel::EmojiProperties
