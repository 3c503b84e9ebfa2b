#include "Shell/WindowAppearance.h"

#include "Core/Theme/ActiveTheme.h"
#include "Core/Theme/ThemedPalette.h"
#include "Shell/TessarynApplication.h"

#include <QApplication>
#include <QToolTip>

namespace Tessaryn {

WindowAppearance::WindowAppearance(ThemeManager *themes, QObject *parent)
    : QObject(parent)
    , m_theme(new ActiveTheme(themes, this))
    , m_desktop(QApplication::palette())
{
    connect(m_theme, &ActiveTheme::changed, this, &WindowAppearance::follow);
    if (auto *application = qobject_cast<TessarynApplication *>(QCoreApplication::instance()))
        connect(application, &TessarynApplication::desktopPaletteChanged, this, &WindowAppearance::follow);
    follow();
}

WindowAppearance::~WindowAppearance()
{
    // A palette that sets no colour of its own gives the application whatever the
    // desktop gives now, and leaves Qt following the desktop's changes.
    QPalette desktop = desktopPalette();
    desktop.setResolveMask(0);
    QApplication::setPalette(desktop);
    QToolTip::setPalette(QApplication::palette());
}

QPalette WindowAppearance::desktopPalette()
{
    if (!QCoreApplication::testAttribute(Qt::AA_SetPalette))
        m_desktop = QApplication::palette();
    return m_desktop;
}

void WindowAppearance::follow()
{
    const QPalette look = ThemedPalette::forAppearance(desktopPalette(), ThemedPalette::prefersDark(m_theme->theme()));
    const QPalette current = QApplication::palette();
    if (look != current || look.resolveMask() != current.resolveMask())
        QApplication::setPalette(look);
    // Tooltips keep a palette of their own.
    QToolTip::setPalette(QApplication::palette());
}

} // namespace Tessaryn
