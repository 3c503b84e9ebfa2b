#include "Shell/WindowAppearance.h"

#include "Core/Theme/ActiveTheme.h"
#include "Core/Theme/ThemedPalette.h"

#include <QApplication>
#include <QToolTip>

namespace Tessaryn {

WindowAppearance::WindowAppearance(ThemeManager *themes, QObject *parent)
    : QObject(parent)
    , m_theme(new ActiveTheme(themes, this))
    , m_system(QApplication::palette())
{
    connect(m_theme, &ActiveTheme::changed, this, &WindowAppearance::follow);
    follow();
}

WindowAppearance::~WindowAppearance()
{
    apply(m_system);
}

void WindowAppearance::follow()
{
    apply(ThemedPalette::forAppearance(m_system, ThemedPalette::prefersDark(m_theme->theme())));
}

void WindowAppearance::apply(const QPalette &palette)
{
    // The system's palette sets no colour of its own: the application is given back
    // whatever the desktop gives.
    QApplication::setPalette(palette);
    // Tooltips keep a palette of their own.
    QToolTip::setPalette(QApplication::palette());
}

} // namespace Tessaryn
