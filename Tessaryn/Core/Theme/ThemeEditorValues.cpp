/*
 * Converts between the CSS text in a theme's variables and the numbers, colours and font names
 * that editor controls show. Reading is lenient: a missing or unreadable value turns into a fixed
 * default, and no range is applied. Writing is stricter, with numbers clamped or formatted to a
 * set count of decimals. The functions keep no state beyond constant lists built on first use, and
 * most number formatting runs through truncatedInRange or fixed.
 */
#include "Core/Theme/ThemeEditorValues.h"

#include "Core/Theme/EditorTheme.h"
#include "Core/Theme/ThemeFonts.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace Tessaryn::ThemeEditorValues {

namespace {
// Fixed notation rounded like printf's "%.Nf", but never with the user's decimal comma.
QString fixed(double value, int decimals)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // to_chars writes no terminating null, so the length has to come from the returned pointer.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString valueOf(const QMap<QString, QString> &variables, const char *key, const char *fallback)
{
    return variables.value(QLatin1String(key), QLatin1String(fallback));
}
} // namespace

// Reads text such as "16px" by removing the unit and requiring a plain whole number in what is
// left. "16.5px" and "1em" therefore give the fallback for the unit "px".
int wholeNumber(const QString &text, const QString &unit, int fallback)
{
    QString rest = text;
    if (!unit.isEmpty())
        rest.remove(unit);
    // toInt alone would accept surrounding spaces; the pattern allows just an optional sign and
    // ASCII digits.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(rest).hasMatch())
        return fallback;
    bool ok = false;
    const int value = rest.toInt(&ok); // fails beyond the int range
    return ok ? value : fallback;
}

double decimalNumber(const QString &text, const QString &unit, double fallback)
{
    QString rest = text;
    if (!unit.isEmpty())
        rest.remove(unit);
    // "1.5em" becomes "1.5" and then 1.5. The strict rules of themeNumber apply to the rest, so
    // "1.5 em" leaves a trailing space and gives the fallback.
    return themeNumber(rest).value_or(fallback);
}

int previewBaseFontSize(const QMap<QString, QString> &variables)
{
    // The default appears twice for two cases: the text covers a missing variable, the number one
    // that cannot be read.
    return wholeNumber(valueOf(variables, "--font-size", "16px"), QStringLiteral("px"), 16);
}

int contentWidthValue(const QMap<QString, QString> &variables)
{
    return wholeNumber(valueOf(variables, "--content-width", "700px"), QStringLiteral("px"), 700);
}

double paragraphSpacingValue(const QMap<QString, QString> &variables)
{
    return decimalNumber(valueOf(variables, "--paragraph-spacing", "1em"), QStringLiteral("em"), 1.0);
}

double sidebarContrastValue(const QMap<QString, QString> &variables)
{
    // Not limited to the slider's range: a theme that holds "25" reads as 25.
    return decimalNumber(valueOf(variables, "--ui-sidebar-contrast", "0"), {}, 0.0);
}

double glassValue(const QMap<QString, QString> &variables)
{
    return decimalNumber(valueOf(variables, "--ui-glass-transparency", "0"), {}, 0.0);
}

int fontSizeValue(const QMap<QString, QString> &variables)
{
    return previewBaseFontSize(variables);
}

double lineHeightValue(const QMap<QString, QString> &variables)
{
    return decimalNumber(valueOf(variables, "--line-height", "1.6"), {}, 1.6);
}

int truncatedInRange(double value, int low, int high)
{
    // Has to come first: clamp would let NaN through, and converting NaN to int is undefined.
    // Infinities are fine, as clamp turns them into a bound.
    if (std::isnan(value))
        return low;
    // Cuts towards zero after clamping: in the range 0 to 10, 7.9 gives 7 and -3 gives 0.
    return static_cast<int>(std::trunc(std::clamp(value, double(low), double(high))));
}

QString contentWidthText(double sliderValue)
{
    return QString::number(truncatedInRange(sliderValue, 500, 1200)) + QStringLiteral("px");
}

QString paragraphSpacingText(double value)
{
    // Non-finite input falls back to the default and gives "1.0em". An exact tie rounds to even,
    // so 1.25 becomes "1.2em".
    return fixed(std::isfinite(value) ? value : 1.0, 1) + QStringLiteral("em");
}

QString lineHeightText(double value)
{
    return fixed(std::isfinite(value) ? value : 1.6, 2);
}

QString wholePercentText(double value)
{
    return QString::number(truncatedInRange(value, 0, 100));
}

QString shownPercent(double value)
{
    // The int limits only keep the conversion defined; the label is not held to 0 to 100. 12.7
    // shows as "12%".
    return QString::number(truncatedInRange(value, INT_MIN, INT_MAX)) + u'%';
}

QString hexString(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("#000000");
    // Colours may be stored in another model such as HSV, so they are converted before the
    // channels are read. Alpha is dropped.
    const QColor rgb = color.toRgb();
    auto byte = [](float component) {
        // Truncates rather than rounds: 0.5 gives 127.5, then 127, then "7F". The padding keeps
        // small values at two digits, so 10 becomes "0A".
        const int value = truncatedInRange(double(component) * 255.0, 0, 255);
        return QString::number(value, 16).toUpper().rightJustified(2, u'0');
    };
    return u'#' + byte(rgb.redF()) + byte(rgb.greenF()) + byte(rgb.blueF());
}

const QStringList &recommendedHeadingFonts()
{
    static const QStringList fonts{"System", "Fraunces", "Newsreader", "Lora", "Source Serif 4", "Instrument Serif",
                                   "New York", "Georgia", "Palatino", "Baskerville"};
    return fonts;
}

const QStringList &recommendedBodyFonts()
{
    static const QStringList fonts{"System", "Inter", "Crimson Pro", "Literata", "Merriweather", "Source Serif 4", "Lora",
                                   "New York", "Charter", "Georgia", "Palatino", "Baskerville", "Avenir Next",
                                   "Helvetica Neue", "JetBrains Mono", "Fira Code", "Source Code Pro", "IBM Plex Mono",
                                   "Inconsolata"};
    return fonts;
}

const QStringList &recommendedMonoFonts()
{
    static const QStringList fonts{"System Mono", "JetBrains Mono", "Fira Code", "Source Code Pro", "IBM Plex Mono",
                                   "Space Mono", "Inconsolata", "SF Mono", "Menlo"};
    return fonts;
}

// Prefers the recommended name whose full stack equals the value. Otherwise it takes the first
// family without quotes, so "\"Lora\", Georgia, serif" gives Lora, and empty text gives an empty
// name.
QString displayName(const QString &value, const QStringList &recommended)
{
    for (const QString &name : recommended) {
        if (ThemeFonts::cssFontFamily(name) == value)
            return name;
    }
    return value.section(u',', 0, 0).trimmed().remove(u'"');
}

FilteredFonts filterFonts(const QStringList &recommended, const QString &search, const QStringList &installed)
{
    auto matches = [&](const QString &name) { return search.isEmpty() || name.contains(search, Qt::CaseInsensitive); };
    FilteredFonts result;
    // Recommended fonts keep their given order and are listed whether or not they are installed.
    for (const QString &name : recommended) {
        if (matches(name))
            result.recommended << name;
    }
    QStringList system;
    for (const QString &family : installed) {
        // Tests the whole recommended list, not the filtered one, so a font never shows up in both
        // groups. The comparison is case-sensitive, unlike the search.
        if (!recommended.contains(family) && matches(family))
            system << family;
    }
    // Code-point order after canonical normalisation: upper case sorts before lower case.
    std::sort(system.begin(), system.end(), [](const QString &a, const QString &b) {
        // Comparing UCS-4 gives true code-point order; UTF-16 units would sort characters stored
        // as surrogate pairs before some lower code points.
        return a.normalized(QString::NormalizationForm_C).toUcs4() < b.normalized(QString::NormalizationForm_C).toUcs4();
    });
    // unique removes only neighbouring duplicates, so it relies on the sort above.
    system.erase(std::unique(system.begin(), system.end()), system.end());
    result.system = system;
    return result;
}

// The first string is the CSS value to store, the second an untranslated label in the
// "ThemeEditor" context.
const QList<Option> &textRenderingOptions()
{
    static const QList<Option> options{{"auto", QT_TRANSLATE_NOOP("ThemeEditor", "Auto")},
                                       {"optimizeSpeed", QT_TRANSLATE_NOOP("ThemeEditor", "Optimize Speed")},
                                       {"optimizeLegibility", QT_TRANSLATE_NOOP("ThemeEditor", "Optimize Legibility")},
                                       {"geometricPrecision", QT_TRANSLATE_NOOP("ThemeEditor", "Geometric Precision")}};
    return options;
}

const QList<Option> &fontSmoothingOptions()
{
    static const QList<Option> options{{"auto", QT_TRANSLATE_NOOP("ThemeEditor", "Auto")},
                                       {"antialiased", QT_TRANSLATE_NOOP("ThemeEditor", "Antialiased")},
                                       {"subpixel-antialiased", QT_TRANSLATE_NOOP("ThemeEditor", "Subpixel Antialiased")},
                                       {"none", QT_TRANSLATE_NOOP("ThemeEditor", "None")}};
    return options;
}

bool isConfirmableName(const QString &name)
{
    // Needs at least one character other than a space or tab; an empty name has none and is
    // refused.
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c != u' ' && c != u'\t'; });
}

} // namespace Tessaryn::ThemeEditorValues
