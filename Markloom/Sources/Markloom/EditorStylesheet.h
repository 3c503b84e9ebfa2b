#pragma once

#include <QString>

namespace Markloom {

// What exported HTML needs from the editor page: its stylesheet, and its web fonts
// embedded when the HTML holds typeset math (whose styles name fonts by relative
// paths that mean nothing outside the page's folder).
class EditorStylesheet {
public:
    // "editor.css" of the editor assets, read once per process; empty when missing.
    static QString css();

    // The HTML with every "url(./<font>.woff2)" of a bundled font replaced by a data
    // URL, when it contains math markup (class="katex); otherwise unchanged.
    static QString inliningFonts(const QString &html);
    static QString inliningFonts(const QString &html, const QString &assetsFolder);
};

} // namespace Markloom
