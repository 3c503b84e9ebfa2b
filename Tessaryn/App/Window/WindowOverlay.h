#pragma once

#include "Core/Overlays/OverlayState.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace Zorvel {
class RecentFilesManager;
class WorkspaceList;
} // namespace Zorvel

namespace Tessaryn {

class WindowKeyboard;

// What a window overlay shows: the palette for a mode, made as a child of `host` (the
// container over the window), given the action that closes it and the action that
// opens a chosen file.
using PaletteFactory = std::function<QWidget *(const OverlayMode &mode, QWidget *host, std::function<void()> dismiss,
                                               std::function<void(const QUrl &)> select)>;

// Puts a window's palette over the whole window, above the sidebar and the tabs: on
// each change of the window's overlay mode it removes the shown palette and puts the new
// one in its place at once, so that its field has the keyboard from the key that asked
// for it on (the window paints it on its next turn). When the palette goes, the keyboard
// goes back where it was. The palette sits in a raised container the size of the window
// that shows the arrow cursor and takes every click none of its children takes.
class WindowOverlay : public QObject {
    Q_OBJECT
public:
    WindowOverlay(QWidget *window, OverlayState &overlayState, PaletteFactory palettes, WindowKeyboard &keyboard);
    ~WindowOverlay() override;

    // The container on screen, or none.
    QWidget *container() const { return m_container; }

signals:
    // A file was chosen in the palette, which is closed already.
    void fileChosen(const QUrl &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();
    void show(const OverlayMode &mode);
    void removeContainer();

    QPointer<QWidget> m_window;
    QPointer<OverlayState> m_overlayState;
    PaletteFactory m_palettes;
    QPointer<QWidget> m_container;
    std::optional<OverlayMode> m_currentMode;
    QPointer<WindowKeyboard> m_keyboard;
};

} // namespace Tessaryn
