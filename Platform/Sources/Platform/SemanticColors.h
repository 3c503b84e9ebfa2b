#pragma once

#include <QColor>
#include <QPalette>

namespace Platform {

// The named colours views draw with, from the palette they are shown with: label →
// WindowText, secondary label → PlaceholderText, tertiary label (captions, second
// lines) → PlaceholderText at 70 %, quaternary label (faint fills such
// as hover backgrounds) → WindowText at 10 %, accent → Highlight, and the system red
// of destructive commands and the system yellow of warnings.
namespace SemanticColors {

inline QColor label(const QPalette &palette) { return palette.color(QPalette::WindowText); }
inline QColor secondaryLabel(const QPalette &palette) { return palette.color(QPalette::PlaceholderText); }
inline QColor tertiaryLabel(const QPalette &palette)
{
    QColor colour = palette.color(QPalette::PlaceholderText);
    colour.setAlphaF(colour.alphaF() * 0.7f);
    return colour;
}
inline QColor quaternaryLabel(const QPalette &palette)
{
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(0.1f);
    return colour;
}
inline QColor accent(const QPalette &palette) { return palette.color(QPalette::Highlight); }
inline QColor systemRed() { return QColor(0xFF, 0x3B, 0x30); }
inline QColor systemYellow() { return QColor(0xFF, 0xCC, 0x00); }
// Whether the palette is a dark one (its window colour is dark).
inline bool isDark(const QPalette &palette) { return palette.color(QPalette::Window).lightness() < 128; }

} // namespace SemanticColors

} // namespace Platform
