#include "UI/TabContent/MoviePlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoWidget>

namespace Tessaryn {

namespace {

class MediaMoviePlayer final : public MoviePlayer {
public:
    MediaMoviePlayer()
        : m_player(new QMediaPlayer(this))
        , m_audio(new QAudioOutput(this))
    {
        m_player->setAudioOutput(m_audio);
        connect(m_player, &QMediaPlayer::playbackStateChanged, this,
                [this](QMediaPlayer::PlaybackState state) { emit playingChanged(state == QMediaPlayer::PlayingState); });
        connect(m_player, &QMediaPlayer::positionChanged, this, &MoviePlayer::positionChanged);
        connect(m_player, &QMediaPlayer::durationChanged, this, &MoviePlayer::durationChanged);
    }

    QUrl source() const override { return m_player->source(); }
    void setSource(const QUrl &url) override { m_player->setSource(url); }
    void setVideoOutput(QVideoWidget *output) override { m_player->setVideoOutput(output); }
    bool isPlaying() const override { return m_player->playbackState() == QMediaPlayer::PlayingState; }
    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    qint64 position() const override { return m_player->position(); }
    qint64 duration() const override { return m_player->duration(); }
    void setPosition(qint64 position) override { m_player->setPosition(position); }

private:
    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
};

} // namespace

std::unique_ptr<MoviePlayer> MoviePlayer::make()
{
    return std::make_unique<MediaMoviePlayer>();
}

} // namespace Tessaryn
