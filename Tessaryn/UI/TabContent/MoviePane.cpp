/*
 * Plays a movie or sound file by steering a MoviePlayer from buttons, a slider and keys. User
 * actions go to the player; updateControls() and showVideoOrName() then set the widgets from the
 * player's own state, when it signals a change or a new file is loaded. The slider counts in
 * milliseconds, as the player does.
 */
#include "UI/TabContent/MoviePane.h"

#include "UI/TabContent/MoviePlayer.h"
#include "UI/TabContent/VideoSurface.h"

#include "Platform/RegularFile.h"
#include "Platform/SymbolIcons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tessaryn {

MoviePane::MoviePane(std::unique_ptr<MoviePlayer> player, QWidget *parent)
    : ViewerPane(parent)
    , m_player(player ? std::move(player) : MoviePlayer::make())
    , m_video(new VideoSurface(this))
    , m_name(new QLabel(this))
    , m_playButton(new QToolButton(this))
    , m_position(new QSlider(Qt::Horizontal, this))
    , m_time(new QLabel(this))
    , m_fullScreenButton(new QToolButton(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // m_player alone owns the player; a Qt parent would be a second owner that could delete it
    // too.
    m_player->setParent(nullptr);
    m_player->setVideoSink(m_video->videoSink());
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setTextInteractionFlags(Qt::NoTextInteraction);
    m_name->setWordWrap(true);
    QFont nameFont = m_name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.3);
    m_name->setFont(nameFont);

    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(8, 4, 8, 6);
    controls->addWidget(m_playButton);
    controls->addWidget(m_position, 1);
    controls->addWidget(m_time);
    controls->addWidget(m_fullScreenButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Both widgets have the same stretch, but only one of them is visible, so that one fills the
    // space above the controls.
    layout->addWidget(m_video, 1);
    layout->addWidget(m_name, 1);
    layout->addLayout(controls);

    m_playButton->setAutoRaise(true);
    m_fullScreenButton->setAutoRaise(true);
    m_fullScreenButton->setIcon(Platform::SymbolIcons::icon(QStringLiteral("arrow.up.left.and.arrow.down.right")));
    m_fullScreenButton->setToolTip(tr("Full Screen"));
    // A click on a control must leave the keyboard with the pane, or the focused control would get
    // Space before keyPressEvent() does.
    for (QWidget *control : {static_cast<QWidget *>(m_playButton), static_cast<QWidget *>(m_fullScreenButton),
                             static_cast<QWidget *>(m_position)})
        control->setFocusPolicy(Qt::NoFocus);

    connect(m_playButton, &QToolButton::clicked, this, &MoviePane::togglePlayback);
    connect(m_fullScreenButton, &QToolButton::clicked, this, &MoviePane::toggleFullScreen);
    // sliderMoved comes from a drag by the user, not from setValue(), so updateControls() can move
    // the handle without seeking the player.
    connect(m_position, &QSlider::sliderMoved, this, [this](int value) { m_player->setPosition(value); });
    connect(m_player.get(), &MoviePlayer::playingChanged, this, &MoviePane::updateControls);
    connect(m_player.get(), &MoviePlayer::positionChanged, this, &MoviePane::updateControls);
    connect(m_player.get(), &MoviePlayer::durationChanged, this, &MoviePane::updateControls);
    connect(m_player.get(), &MoviePlayer::hasVideoChanged, this, &MoviePane::showVideoOrName);
    updateControls();
    showVideoOrName();
}

MoviePane::~MoviePane()
{
    // The player is destroyed with the members, before the child widget that provides the sink. It
    // is paused and detached from the sink first.
    m_player->pause();
    m_player->setVideoSink(nullptr);
}

QWidget *MoviePane::focusTarget() const
{
    return const_cast<MoviePane *>(this);
}

void MoviePane::deactivate()
{
    m_player->pause();
}

void MoviePane::load(const QUrl &url)
{
    m_player->pause();
    // The player reads only a regular file: a pipe or a device with a movie's name
    // would hold its reading thread, and the quit waiting for it.
    const bool playable = !url.isLocalFile()
        || Platform::RegularFile::open(url.toLocalFile()).state == Platform::RegularFile::State::regular;
    // A local file that is refused leaves the player with an empty source, while its name is still
    // set on the label. Addresses that are not local skip the check.
    m_player->setSource(playable ? url : QUrl());
    m_name->setText(url.fileName());
    updateControls();
    showVideoOrName();
}

void MoviePane::showVideoOrName()
{
    const bool video = m_player->hasVideo();
    // Full screen ends before the surface is hidden, since the button that leaves it is hidden as
    // well.
    if (!video)
        m_video->setFullScreen(false);
    m_video->setVisible(video);
    m_name->setVisible(!video);
    m_fullScreenButton->setVisible(video);
}

QString MoviePane::timeText(qint64 milliseconds)
{
    const qint64 seconds = std::max<qint64>(0, milliseconds) / 1000;
    const qint64 hours = seconds / 3600;
    // 3,725,000 ms are 3725 s: 1 hour, 62 % 60 = 2 minutes padded to 02, and 5 seconds, so
    // 1:02:05. 65,000 ms have no hour and give 1:05; a negative time gives 0:00.
    const QString minutesSeconds = QStringLiteral("%1:%2")
                                       .arg(hours ? (seconds / 60) % 60 : seconds / 60, hours ? 2 : 1, 10, QLatin1Char('0'))
                                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours ? QStringLiteral("%1:%2").arg(hours).arg(minutesSeconds) : minutesSeconds;
}

void MoviePane::togglePlayback()
{
    if (m_player->isPlaying())
        m_player->pause();
    else
        m_player->play();
}

void MoviePane::toggleFullScreen()
{
    m_video->setFullScreen(!m_video->isFullScreen());
}

void MoviePane::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        togglePlayback();
        return;
    }
    // Escape is taken only in full screen; otherwise the base class gets it.
    if (event->key() == Qt::Key_Escape && m_video->isFullScreen()) {
        m_video->setFullScreen(false);
        return;
    }
    ViewerPane::keyPressEvent(event);
}

void MoviePane::updateControls()
{
    const bool playing = m_player->isPlaying();
    m_playButton->setIcon(Platform::SymbolIcons::icon(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
    m_playButton->setToolTip(playing ? tr("Pause") : tr("Play"));
    const qint64 duration = m_player->duration();
    // The slider holds an int, so longer times stop at INT_MAX milliseconds, about 24.8 days. The
    // range is set first because setValue() is limited to it.
    m_position->setRange(0, int(std::min<qint64>(duration, INT_MAX)));
    // While the user drags, playback must not pull the handle away; the time text goes on
    // following the player.
    if (!m_position->isSliderDown())
        m_position->setValue(int(std::min<qint64>(m_player->position(), INT_MAX)));
    m_time->setText(QStringLiteral("%1 / %2").arg(timeText(m_player->position()), timeText(duration)));
}

} // namespace Tessaryn
