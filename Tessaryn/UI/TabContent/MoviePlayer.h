#pragma once

#include <QObject>
#include <QUrl>

#include <memory>

class QVideoSink;

namespace Tessaryn {

// What the movie pane needs of a player: one source at a time, play and pause, the
// position within the source. The media player implements it; tests use a stand-in.
class MoviePlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QUrl source() const = 0;
    virtual void setSource(const QUrl &url) = 0;
    virtual void setVideoSink(QVideoSink *sink) = 0;
    // Whether the source has pictures; false for sound files and until that is known.
    virtual bool hasVideo() const = 0;
    virtual bool isPlaying() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual qint64 position() const = 0; // milliseconds
    virtual qint64 duration() const = 0; // milliseconds, 0 while unknown
    virtual void setPosition(qint64 position) = 0;

    // The player over the system's media framework, with sound to the default output.
    static std::unique_ptr<MoviePlayer> make();

signals:
    void playingChanged(bool playing);
    void positionChanged(qint64 position);
    void durationChanged(qint64 duration);
    void hasVideoChanged(bool hasVideo);
};

} // namespace Tessaryn
