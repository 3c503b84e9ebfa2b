#pragma once

#include <QString>

namespace Markloom {

// Where the editor page's files live: the "EditorAssets" folder of the library's
// resource bundle "Markloom_Markloom.bundle".
class EditorAssets {
public:
    // The EditorAssets folder, searched in this order: $MARKLOOM_EDITOR_ASSETS, beside
    // the executable, the installed share folder, and the build tree. Empty when none
    // holds an index.html.
    static QString folder();

    // The page's entry address on the app scheme.
    static QString entryUrl() { return QStringLiteral("markloom://editor/index.html"); }

    // The editor stylesheet's text ("editor.css"); empty when it cannot be read.
    static QString stylesheet();
};

} // namespace Markloom
