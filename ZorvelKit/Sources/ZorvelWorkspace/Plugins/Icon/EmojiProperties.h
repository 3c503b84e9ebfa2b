#pragma once

#include <QString>

// The Unicode emoji properties and character names, as the ICU library that
// ships with the system knows them.
namespace Zorvel::EmojiProperties {

bool isEmoji(char32_t scalar);
bool hasEmojiPresentation(char32_t scalar);
bool isEmojiModifier(char32_t scalar);
// The character's Unicode name ("FIRE"); empty when it has none.
QString name(char32_t scalar);

} // namespace Zorvel::EmojiProperties
