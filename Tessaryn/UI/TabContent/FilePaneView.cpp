/*
 * Shows one file at a time in a viewer picked by the file's kind. Every address goes through
 * setUrl(), also the constructor's: it swaps the viewer when the kind changes, then hands it the
 * address to load. Activity signals are passed on to whichever viewer is current, and theme
 * signals recolour the background behind it.
 */
#include "UI/TabContent/FilePaneView.h"

#include "Core/TabContent/PaneColors.h"
#include "Core/Theme/ThemeManager.h"
#include "UI/TabContent/ContentActivityWatcher.h"
#include "UI/TabContent/ImagePane.h"
#include "UI/TabContent/MoviePane.h"
#include "UI/TabContent/MoviePlayer.h"
#include "UI/TabContent/PdfPane.h"
#include "UI/TabContent/PreviewPane.h"

#include "PlatformViews/KeyboardOwner.h"

#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace Tessaryn {

namespace {

// A viewer kind for any address: the editor's and the start page's kinds never reach a
// file pane, and are shown like any other file.
TabContentKind viewerKind(const QUrl &url)
{
    const TabContentKind kind = tabContentFor(url).kind;
    switch (kind) {
    case TabContentKind::pdf:
    case TabContentKind::image:
    case TabContentKind::movie:
        return kind;
    default:
        return TabContentKind::preview;
    }
}

} // namespace

FilePaneView::FilePaneView(const QUrl &url, ThemeManager *themes, QWidget *parent, PlayerFactory playerFactory)
    : QWidget(parent)
    , m_themes(themes)
    , m_activity(new ContentActivityWatcher(this))
    , m_playerFactory(std::move(playerFactory))
{
    setAcceptDrops(false);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The lambdas look m_viewer up at each signal, so they reach a replacement viewer and do
    // nothing while there is none.
    connect(m_activity, &ContentActivityWatcher::activated, this, [this] {
        if (m_viewer)
            m_viewer->activate();
    });
    connect(m_activity, &ContentActivityWatcher::deactivated, this, [this] {
        if (m_viewer)
            m_viewer->deactivate();
    });
    if (themes) {
        connect(themes, &ThemeManager::activeThemeIDChanged, this, &FilePaneView::applyBackground);
        connect(themes, &ThemeManager::themesChanged, this, &FilePaneView::applyBackground);
        connect(themes, &ThemeManager::systemIsDarkChanged, this, &FilePaneView::applyBackground);
    }
    // Runs before there is a viewer, so that makeViewer() finds the background already in this
    // widget's palette.
    applyBackground();
    setUrl(url);
}

QUrl FilePaneView::url() const
{
    return m_viewer ? m_viewer->url() : QUrl();
}

void FilePaneView::setUrl(const QUrl &url)
{
    const TabContentKind kind = viewerKind(url);
    if (!m_viewer || kind != m_kind) {
        // The old viewer is taken out of m_viewer but stays alive until this block ends: after the
        // keyboard has been asked for, and before the new address loads. On the first call it is
        // null.
        const std::unique_ptr<ViewerPane> old(std::exchange(m_viewer, nullptr));
        const QWidget *focus = window()->focusWidget();
        const bool oldHadTheKeyboard = old && focus && old->isAncestorOf(focus);
        m_kind = kind;
        m_viewer = makeViewer(kind);
        setFocusProxy(m_viewer->focusTarget());
        layout()->addWidget(m_viewer);
        // The viewer that replaces one with the keyboard takes it before that one goes.
        if (oldHadTheKeyboard)
            Platform::KeyboardOwner::request(this, Qt::OtherFocusReason);
    }
    // From a PDF to an image the block above runs first; from one image to the next only this line
    // does.
    m_viewer->setUrl(url);
}

ViewerPane *FilePaneView::makeViewer(TabContentKind kind)
{
    const PaneColors colors = PaneColors::active(m_themes);
    switch (kind) {
    case TabContentKind::pdf:
        return new PdfPane(colors.background.value_or(palette().color(QPalette::Window)), this);
    case TabContentKind::image:
        return new ImagePane(this);
    case TabContentKind::movie:
        return new MoviePane(m_playerFactory ? m_playerFactory() : nullptr, this);
    default:
        return new PreviewPane(this);
    }
}

void FilePaneView::applyBackground()
{
    const PaneColors colors = PaneColors::active(m_themes);
    // A default-constructed palette is the application's. This widget's own may still hold the
    // colour of an earlier theme, so it cannot serve as the fallback here.
    const QColor background = colors.background.value_or(QPalette().color(QPalette::Window));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    setPalette(palette);
    if (auto *pdf = qobject_cast<PdfPane *>(m_viewer))
        pdf->setBackground(background);
}

} // namespace Tessaryn
