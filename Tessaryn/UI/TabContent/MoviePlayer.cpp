/*
 * Supplies the two players that MoviePlayer::make() can return. One forwards its calls to a
 * QMediaPlayer and passes that player's change signals on as its own; it keeps no playback state,
 * but reads it from QMediaPlayer whenever asked. The other only remembers its source. make() asks
 * QMediaFormat on each call which formats can be decoded and picks by the answer, so the caller
 * works with the same interface either way.
 */
#include "UI/TabContent/MoviePlayer.h"

#include <QAudioOutput>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QVideoSink>

namespace Tessaryn {

namespace {

class MediaMoviePlayer final : public MoviePlayer {
public:
    MediaMoviePlayer()
        : m_player(new QMediaPlayer(this))
        , m_audio(new QAudioOutput(this))
    {
        // QMediaPlayer plays without sound until it has an audio output.
        m_player->setAudioOutput(m_audio);
        // Three playback states become one bool: paused and stopped both tell false, so going from
        // paused to stopped emits false a second time.
        connect(m_player, &QMediaPlayer::playbackStateChanged, this,
                [this](QMediaPlayer::PlaybackState state) { emit playingChanged(state == QMediaPlayer::PlayingState); });
        connect(m_player, &QMediaPlayer::positionChanged, this, &MoviePlayer::positionChanged);
        connect(m_player, &QMediaPlayer::durationChanged, this, &MoviePlayer::durationChanged);
        connect(m_player, &QMediaPlayer::hasVideoChanged, this, &MoviePlayer::hasVideoChanged);
    }

    QUrl source() const override { return m_player->source(); }
    void setSource(const QUrl &url) override { m_player->setSource(url); }
    void setVideoSink(QVideoSink *sink) override { m_player->setVideoSink(sink); }
    bool hasVideo() const override { return m_player->hasVideo(); }
    bool isPlaying() const override { return m_player->playbackState() == QMediaPlayer::PlayingState; }
    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    qint64 position() const override { return m_player->position(); }
    qint64 duration() const override { return m_player->duration(); }
    void setPosition(qint64 position) override { m_player->setPosition(position); }

private:
    // Both are children of this object, which deletes them with itself.
    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
};

// A player that plays nothing, for a system without any media decoders.
class SilentMoviePlayer final : public MoviePlayer {
public:
    QUrl source() const override { return m_source; }
    // Kept only so that source() gives back what was set: nothing is opened, and no signal
    // follows.
    void setSource(const QUrl &url) override { m_source = url; }
    void setVideoSink(QVideoSink *) override {}
    bool hasVideo() const override { return false; }
    bool isPlaying() const override { return false; }
    void play() override {}
    void pause() override {}
    qint64 position() const override { return 0; }
    qint64 duration() const override { return 0; }
    void setPosition(qint64) override {}

private:
    QUrl m_source;
};

} // namespace

std::unique_ptr<MoviePlayer> MoviePlayer::make()
{
    // The media framework cannot build a player without its base decoders (GStreamer
    // without its base plugins aborts the process); the pane then shows a player that
    // cannot play.
    if (QMediaFormat().supportedFileFormats(QMediaFormat::Decode).isEmpty())
        return std::make_unique<SilentMoviePlayer>();
    return std::make_unique<MediaMoviePlayer>();
}

} // namespace Tessaryn
