#pragma once

#include <QColor>
#include <QMap>
#include <QString>

namespace Tessaryn {

// How the native theme samples (the preview strip and the theme list's rows) read
// their colours and fonts from a theme's variables, without the editor page.
namespace ThemePreviewStyle {

using Variables = QMap<QString, QString>;

// The colour of `key`: its text, else `defaultText` when the variable is missing,
// read as six hexadecimal digits; `fallback` when that gives no colour.
QColor colorOf(const Variables &variables, const QString &key, const QString &defaultText, const QColor &fallback);
// As above, but `secondKey` is looked up only when `key` is missing (not when it
// fails to read).
QColor colorOf(const Variables &variables, const QString &key, const QString &secondKey, const QString &defaultText,
               const QColor &fallback);

// A sample font: a named family, or the desktop's own (proportional or fixed) font.
struct PreviewFont {
    enum class Kind { system, systemMonospace, named };
    Kind kind = Kind::system;
    QString family; // for Kind::named
    double size = 16;
    bool bold = false;
    friend bool operator==(const PreviewFont &, const PreviewFont &) = default;
};

PreviewFont headingFont(const Variables &variables); // base size, bold
PreviewFont bodyFont(const Variables &variables);    // base size × 0.75
PreviewFont monoFont(const Variables &variables);    // base size × 0.7

} // namespace ThemePreviewStyle
} // namespace Tessaryn
