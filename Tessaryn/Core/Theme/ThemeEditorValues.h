#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace Tessaryn {

// How the theme editor and preview read theme variables into control values and
// write control values back as text. Unreadable texts give the row's default;
// numbers are clamped into the control's range before any integer conversion, and
// every number is written in the C locale.
namespace ThemeEditorValues {

// A whole decimal number after removing every occurrence of `unit` (optional sign,
// digits only); `fallback` when empty, unreadable or beyond the integer range.
int wholeNumber(const QString &text, const QString &unit, int fallback);
// A decimal number after removing every occurrence of `unit`; `fallback` otherwise.
double decimalNumber(const QString &text, const QString &unit, double fallback);

int previewBaseFontSize(const QMap<QString, QString> &variables);   // "--font-size", 16
int contentWidthValue(const QMap<QString, QString> &variables);     // "--content-width", 700
double paragraphSpacingValue(const QMap<QString, QString> &variables); // "--paragraph-spacing", 1.0
double sidebarContrastValue(const QMap<QString, QString> &variables);  // "--ui-sidebar-contrast", 0
double glassValue(const QMap<QString, QString> &variables);            // "--ui-glass-transparency", 0
int fontSizeValue(const QMap<QString, QString> &variables);            // "--font-size", 16
double lineHeightValue(const QMap<QString, QString> &variables);       // "--line-height", 1.6

// A value cut toward zero after clamping into [low, high]; NaN gives low.
int truncatedInRange(double value, int low, int high);
QString contentWidthText(double sliderValue);     // "760px"
QString paragraphSpacingText(double value);       // "1.2em"
QString lineHeightText(double value);             // "1.65"
QString wholePercentText(double value);           // "4" (no unit), clamped to 0…100
QString shownPercent(double value);               // "3%"
// "#RRGGBB", upper case, each channel × 255 cut toward zero, alpha dropped.
QString hexString(const QColor &color);

// Font pickers.
const QStringList &recommendedHeadingFonts();
const QStringList &recommendedBodyFonts();
const QStringList &recommendedMonoFonts();
QString displayName(const QString &value, const QStringList &recommended);
struct FilteredFonts {
    QStringList recommended;
    QStringList system;
    friend bool operator==(const FilteredFonts &, const FilteredFonts &) = default;
};
// `installed` is the list of installed families (QFontDatabase::families() in the app).
FilteredFonts filterFonts(const QStringList &recommended, const QString &search, const QStringList &installed);

using Option = QPair<QString, const char *>; // value written, label (translated in "ThemeEditor")
const QList<Option> &textRenderingOptions();
const QList<Option> &fontSmoothingOptions();

// A theme name can be confirmed when it holds more than spaces and tabs.
bool isConfirmableName(const QString &name);

} // namespace ThemeEditorValues
} // namespace Tessaryn
