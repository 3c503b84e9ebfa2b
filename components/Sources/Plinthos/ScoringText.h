#pragma once

#include <QtGlobal>

namespace Plinthos {

// How a text is held for scoring. Chosen once when the text is prepared, so that the
// common case (plain ASCII file paths) is scored byte by byte without any conversion.
enum class TextForm : quint8 {
    Ascii,    // one byte per character (no CR LF pair, which would be one character)
    Utf16,    // NFC text with exactly one UTF-16 unit per character
    Clusters, // any other NFC text; split into grapheme clusters when it is scored
};

// ASCII text is followed by at least this many readable bytes, so that it can be read in
// whole 16-byte blocks.
constexpr int kAsciiPadding = 16;

// A prepared text, viewed without owning it.
struct TextRef {
    TextForm form = TextForm::Ascii;
    const char *ascii = nullptr;     // TextForm::Ascii
    const char16_t *utf16 = nullptr; // TextForm::Utf16 and TextForm::Clusters
    int length = 0;                  // in bytes or UTF-16 units
    // One bit per kind of lower-cased character the text holds; a query needing a bit the
    // text lacks cannot match it at all.
    quint64 characterMask = 0;
};

} // namespace Plinthos
