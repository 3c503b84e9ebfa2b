#pragma once

#include <QString>

namespace Platform {

// The per-user base folders of the XDG base-directory layout. Each honours its
// XDG_* variable when it holds an absolute path and falls back to the usual
// folder under the home directory otherwise.
class StandardFolders {
public:
    static QString dataHome();   // $XDG_DATA_HOME or ~/.local/share
    static QString stateHome();  // $XDG_STATE_HOME or ~/.local/state
    static QString configHome(); // $XDG_CONFIG_HOME or ~/.config
    static QString cacheHome();  // $XDG_CACHE_HOME or ~/.cache

    // A private per-user folder for temporary files (mode 0700), created on first use:
    // $XDG_RUNTIME_DIR/Tessaryn when the runtime folder exists and a folder of this
    // user can be made and written there, else <cacheHome>/Tessaryn/tmp.
    static QString privateTempFolder();
};

} // namespace Platform
