#pragma once

#include "Core/Workspace/TabContent.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace Tessaryn {

class ContentActivityWatcher;
class MoviePlayer;
class ThemeManager;
class ViewerPane;

// The content of a tab that shows a file the editor does not edit: the theme's
// background with the viewer of the file's kind (PDF, image, movie or sound, or the
// generic preview for anything else and folders). Navigating to a file of the same
// kind keeps the viewer and loads the file into it; another kind gets a new viewer.
// Takes the tab area's activity property on itself and hands it to its viewer; the
// keyboard it is given goes to the viewer's own widget (the picture's view, the PDF's
// pages …), its focus proxy.
class FilePaneView : public QWidget {
    Q_OBJECT
public:
    using PlayerFactory = std::function<std::unique_ptr<MoviePlayer>()>;

    // `themes` gives the background (none: the window background); `playerFactory`
    // makes the movie viewer's player (none: the system's media player).
    FilePaneView(const QUrl &url, ThemeManager *themes, QWidget *parent = nullptr, PlayerFactory playerFactory = {});

    // Shows another file; the same path is not read again.
    void setUrl(const QUrl &url);
    QUrl url() const;
    TabContentKind kind() const { return m_kind; }
    ViewerPane *viewer() const { return m_viewer; }

private:
    void applyBackground();
    ViewerPane *makeViewer(TabContentKind kind);

    QPointer<ThemeManager> m_themes;
    ContentActivityWatcher *m_activity;
    PlayerFactory m_playerFactory;
    TabContentKind m_kind = TabContentKind::preview;
    ViewerPane *m_viewer = nullptr;
};

} // namespace Tessaryn
