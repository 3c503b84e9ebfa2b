#pragma once

#include <QSet>
#include <QString>

namespace Tessaryn {

// The web-font families the editor page carries with it, and the CSS font-family
// stack for each font name the theme editor offers.
class ThemeFonts {
public:
    // The fifteen families bundled with the page; no font is ever fetched remotely.
    static const QSet<QString> &googleFonts();
    // The stack for a font name (compared exactly); an unknown name N gives "\"N\"".
    static QString cssFontFamily(const QString &name);
    // The family a stack names first: the text before the first comma, blanks
    // trimmed and double quotes removed.
    static QString leadingFamily(const QString &stack);
};

} // namespace Tessaryn
