#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Markloom {

// Where the editor page's files live: the "EditorAssets" folder of the library's
// resource bundle "Markloom_Markloom.bundle".
class EditorAssets {
public:
    // The bundle folder: the first that exists of beside the executable, the
    // installed share folder, and the build tree. Without one the installation is
    // broken and the process stops with "unable to find bundle named Markloom_Markloom".
    static QString bundleFolder();

    // The EditorAssets folder: $MARKLOOM_EDITOR_ASSETS when set, else the bundle's.
    // Empty when it holds no index.html.
    static QString folder();

    // The page's entry address on the app scheme.
    static QString entryUrl() { return QStringLiteral("markloom://editor/index.html"); }
    // The script the entry page loads first, relative to the folder.
    static QString scriptPath() { return QStringLiteral("editor.js"); }

    // The editor stylesheet's text ("editor.css"); empty when it cannot be read.
    static QString stylesheet();

    // The first candidate that is a folder.
    static std::optional<QString> locateBundle(const QStringList &candidates);
};

} // namespace Markloom
