#pragma once

#include "UI/TabContent/ViewerPane.h"

#include <memory>

class QLabel;
class QSlider;
class QToolButton;

namespace Tessaryn {

class MoviePlayer;
class VideoSurface;

// A movie or sound file with its own controls (play/pause, position, time, full
// screen). A source without pictures (a sound file) shows the file's name above
// the controls instead of a video area. Playback starts only when the user asks; deselecting the tab pauses it and
// selecting it again does not resume it. Closing the pane stops the player.
class MoviePane : public ViewerPane {
    Q_OBJECT
public:
    // Without a player, the system's media player.
    explicit MoviePane(std::unique_ptr<MoviePlayer> player = nullptr, QWidget *parent = nullptr);
    ~MoviePane() override;

    MoviePlayer *player() const { return m_player.get(); }
    QWidget *focusTarget() const override;
    void deactivate() override;

    // "m:ss" (or "h:mm:ss") of a time in milliseconds.
    static QString timeText(qint64 milliseconds);

protected:
    void load(const QUrl &url) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void togglePlayback();
    void toggleFullScreen();
    void updateControls();
    void showVideoOrName();

    std::unique_ptr<MoviePlayer> m_player;
    VideoSurface *m_video;
    QLabel *m_name;
    QToolButton *m_playButton;
    QSlider *m_position;
    QLabel *m_time;
    QToolButton *m_fullScreenButton;
};

} // namespace Tessaryn
