#pragma once

#include "Core/Theme/EditorTheme.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace Tessaryn {

// The palette of a window that paints a theme's background (an editor window, a version
// window): the theme's text, field and button colours, readable on that background, laid
// over the application's look (WindowAppearance). Laid again whenever the theme or the
// application's look changes, in whichever order the two arrive, so an open window follows
// every switch at once. A window whose theme gives no background shows the application's
// look. Lives as a child of its window.
class ThemedWindowPalette : public QObject {
    Q_OBJECT
public:
    struct Colours {
        EditorTheme theme;
        QColor background;
    };
    // What the window paints, given the application's palette; none for the application's look.
    using ColoursFor = std::function<std::optional<Colours>(const QPalette &application)>;

    ThemedWindowPalette(QWidget *window, ColoursFor colours);

    // Lays the colours again: the theme changed.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    ColoursFor m_colours;
};

} // namespace Tessaryn
