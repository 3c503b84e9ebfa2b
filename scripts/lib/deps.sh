#!/usr/bin/env bash
# Installs what building, running and testing Tessaryn needs on Debian 12.
# Sourced by scripts/run and scripts/test; installs only what is missing.

TESSARYN_DEB_PACKAGES=(
    cmake ninja-build g++ pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools
    qt6-webchannel-dev qt6-declarative-dev qt6-pdf-dev qt6-multimedia-dev qt6-svg-dev libqt6svg6
    qt6-qpa-plugins libgl-dev libxkbcommon-dev
    # Qt's own texts (standard dialogs, buttons, the file panel) in the interface languages.
    qt6-translations-l10n
    libsqlite3-dev libsqlitecpp-dev sqlite3
    nodejs npm
    xvfb xauth fonts-dejavu-core fonts-noto-color-emoji adwaita-icon-theme
    # Theme font families that Debian packages (the others have no Debian package).
    fonts-inter fonts-jetbrains-mono fonts-firacode fonts-inconsolata
    libicu-dev
    xdotool xclip libx11-dev libxcb1-dev libxext-dev libxdamage-dev libxtst-dev
    # The journeys: a window manager for window frames, xprop to see it has taken the
    # screen, chattr to lock files as other programs do, stress-ng to keep every core busy.
    openbox x11-utils e2fsprogs util-linux stress-ng
    fzf inotify-tools cmark
    libqpdf-dev poppler-utils
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
    desktop-file-utils
    # The desktop's opener (xdg-open), which files and addresses are handed to.
    xdg-utils
    hunspell-en-us
    ccache
    libatspi2.0-dev at-spi2-core dbus-daemon
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_debian_packages() {
    local missing=()
    local package
    for package in "${TESSARYN_DEB_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    # node and npm may come from outside Debian's packages; a working command is enough.
    if command -v node >/dev/null && command -v npm >/dev/null; then
        local filtered=()
        for package in "${missing[@]}"; do
            case "$package" in nodejs|npm) ;; *) filtered+=("$package") ;; esac
        done
        missing=("${filtered[@]}")
    fi
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing Debian packages: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Sets the environment up so that builds go through ccache when it is installed:
# the compiler launcher (unless the caller chose one) and the sloppiness that
# precompiled headers need for ccache to hit. A CI run starts from a clean
# checkout with an empty cache, where ccache would only store a second copy of
# every object on a disk that may be small, so it is left out there.
use_compiler_cache() {
    [ -z "${CI:-}" ] || return 0
    command -v ccache >/dev/null || return 0
    export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
    export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
    local sloppiness=${CCACHE_SLOPPINESS:-}
    local item
    for item in pch_defines time_macros; do
        case ",$sloppiness," in *",$item,"*) ;; *) sloppiness=${sloppiness:+$sloppiness,}$item ;; esac
    done
    export CCACHE_SLOPPINESS=$sloppiness
}

# The compiler launcher for a configure step: the one from the environment, so
# that a build directory configured before ccache was installed picks it up too.
compiler_launcher_args() {
    [ -n "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] || return 0
    echo "-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER"
}

# Prints "stage: N s" for a stage run through it.
timed_stage() {
    local name=$1
    shift
    local start=$SECONDS
    "$@"
    local status=$?
    echo "stage ${name}: $((SECONDS - start)) s"
    return $status
}
