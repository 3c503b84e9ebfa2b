/*
 * Sorts an icon string into emoji or symbol name; empty text has no scalars and so becomes a
 * symbol.
 */
#include "ZorvelWorkspace/Plugins/Icon/DisplayIcon.h"

#include "ZorvelWorkspace/Plugins/Icon/EmojiProperties.h"

namespace Zorvel {

DisplayIcon DisplayIcon::from(const QString &text)
{
    for (const char32_t scalar : text.toUcs4()) {
        if (scalar >= 0x240 && EmojiProperties::isEmoji(scalar))
            return emoji(text);
    }
    return sfSymbol(text);
}

} // namespace Zorvel
