/*
 * Reads records with fields from a keyed container over the page's data. A missing, null or
 * wrongly typed member throws DecodingError, so no half-filled record is returned.
 */
#include "Markloom/BridgeMessage.h"

namespace Markloom {

Rect Rect::decode(const Decoder &decoder)
{
    const KeyedContainer container = decoder.container();
    Rect rect;
    // A whole number such as 12 decodes as 12.0, while the text "12" raises a type mismatch.
    rect.x = container.decode<double>(QStringLiteral("x"));
    rect.y = container.decode<double>(QStringLiteral("y"));
    rect.width = container.decode<double>(QStringLiteral("width"));
    rect.height = container.decode<double>(QStringLiteral("height"));
    return rect;
}

EditorError EditorError::decode(const Decoder &decoder)
{
    const KeyedContainer container = decoder.container();
    return EditorError{container.decode<QString>(QStringLiteral("message"))};
}

ConsoleLog ConsoleLog::decode(const Decoder &decoder)
{
    const KeyedContainer container = decoder.container();
    ConsoleLog log;
    log.level = container.decode<QString>(QStringLiteral("level"));
    log.message = container.decode<QString>(QStringLiteral("message"));
    return log;
}

} // namespace Markloom
