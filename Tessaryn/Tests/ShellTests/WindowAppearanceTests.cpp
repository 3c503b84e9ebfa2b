#include "ShellTests.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Theme/ThemedPalette.h"
#include "Features/Settings/SettingsWindow.h"
#include "Shell/WindowAppearance.h"
#include "Platform/SemanticColors.h"
#include "Platform/SystemAppearance.h"
#include "ThemeTestSupport.h"

#include "TestSupport/Contrast.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolTip>

using namespace Tessaryn;
namespace SemanticColors = Platform::SemanticColors;

namespace {

// Text against its background in every part of a window's palette a dialog draws with:
// the window's labels, the fields and lists, the buttons; and the window as light or
// dark as the theme.
QString unreadable(const QPalette &palette, bool dark)
{
    const struct {
        QPalette::ColorRole text;
        QPalette::ColorRole background;
        const char *name;
    } pairs[] = {{QPalette::WindowText, QPalette::Window, "window"},
                 {QPalette::Text, QPalette::Base, "field"},
                 {QPalette::ButtonText, QPalette::Button, "button"},
                 {QPalette::ToolTipText, QPalette::ToolTipBase, "tooltip"}};
    for (const auto &pair : pairs) {
        const double ratio = TestSupport::contrastRatio(palette.color(pair.text), palette.color(pair.background));
        if (ratio < 4.5)
            return QStringLiteral("%1 text at %2").arg(QLatin1String(pair.name)).arg(ratio);
    }
    if ((palette.color(QPalette::Window).lightness() < 128) != dark)
        return QStringLiteral("window colour %1").arg(palette.color(QPalette::Window).name());
    return {};
}

// Each label's strongest pixel as drawn, against the window's background.
QString unreadableLabels(QWidget *window)
{
    const QImage shot = window->grab().toImage();
    const QColor background = window->palette().color(QPalette::Window);
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QRect area(label->mapTo(window, QPoint()) * shot.devicePixelRatio(), label->size() * shot.devicePixelRatio());
        if (TestSupport::strongestContrast(shot, area, background) < 4.5)
            return label->text();
    }
    return {};
}

} // namespace

void WindowAppearanceTests::everyWindowTakesTheThemesAppearance_data()
{
    QTest::addColumn<QString>("themeID");
    QTest::addColumn<QString>("nextThemeID");
    QTest::newRow("dark, then light") << "dark" << "light";
    QTest::newRow("ocean, then roji") << "ocean" << "roji";
    QTest::newRow("light, then ink") << "light" << "ink";
}

// An alert over a themed window, a menu and the settings window take the theme's light
// or dark look, their text readable on it (they stayed light under a dark theme), and
// follow a change of theme at once. The themed window keeps its own palette.
void WindowAppearanceTests::everyWindowTakesTheThemesAppearance()
{
    QFETCH(QString, themeID);
    QFETCH(QString, nextThemeID);
    ThemeStoreFixture themes;
    themes.start();
    themes.manager->setActiveThemeID(themeID);
    const bool dark = themes.manager->resolve(themeID).isDark();
    WindowAppearance appearance(themes.manager.get());

    QWidget editorWindow;
    const EditorTheme theme = themes.manager->resolve(themeID);
    const QPalette themed = ThemedPalette::over(QApplication::palette(), theme, *theme.uiBgColor());
    editorWindow.setPalette(themed);
    editorWindow.resize(400, 300);
    editorWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editorWindow));

    QMessageBox alert(QMessageBox::Warning, QStringLiteral("The file could not be saved"),
                      QStringLiteral("The disk is full."), QMessageBox::Ok, &editorWindow);
    alert.setInformativeText(QStringLiteral("Free some space and save again."));
    alert.show();
    QVERIFY(QTest::qWaitForWindowExposed(&alert));
    QMenu menu(&editorWindow);
    menu.addAction(QStringLiteral("New Draft"));
    menu.addAction(QStringLiteral("Disabled"))->setEnabled(false);
    menu.popup(editorWindow.mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    AppSettings appSettings(themes.defaults);
    SettingsWindow::Services services;
    services.themeManager = themes.manager.get();
    services.appSettings = &appSettings;
    services.settings = &themes.settings;
    SettingsWindow *settings = SettingsWindow::show(services);
    const auto closeSettings = qScopeGuard([] {
        if (SettingsWindow *window = SettingsWindow::current())
            delete window;
    });
    QVERIFY(QTest::qWaitForWindowExposed(settings));

    const QList<QWidget *> windows{&alert, &menu, settings};
    for (QWidget *window : windows) {
        const QString fault = unreadable(window->palette(), dark);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(window->metaObject()->className(), fault)));
        const QString label = unreadableLabels(window);
        QVERIFY2(label.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(window->metaObject()->className(), label)));
    }
    QVERIFY(unreadable(QToolTip::palette(), dark).isEmpty());
    QCOMPARE(editorWindow.palette().color(QPalette::Window), themed.color(QPalette::Window));

    // Another theme: the windows on the screen change with it.
    themes.manager->setActiveThemeID(nextThemeID);
    const bool nextDark = themes.manager->resolve(nextThemeID).isDark();
    QCOMPARE_NE(nextDark, dark);
    for (QWidget *window : windows) {
        QTRY_VERIFY2(unreadable(window->palette(), nextDark).isEmpty(),
                     qPrintable(QStringLiteral("%1: %2").arg(window->metaObject()->className(),
                                                            unreadable(window->palette(), nextDark))));
    }
    QVERIFY(unreadable(QToolTip::palette(), nextDark).isEmpty());
    QCOMPARE(editorWindow.palette().color(QPalette::Window), themed.color(QPalette::Window));
}

// The palette a dark theme gives the application is not the desktop's: the System theme
// chosen after it still follows the desktop (it stayed dark on a light desktop).
void WindowAppearanceTests::theSystemThemeFollowsTheDesktopNotTheThemeBefore()
{
    ThemeStoreFixture themes;
    auto *desktop = new Platform::SystemAppearance;
    const bool desktopDark = desktop->isDark();
    ThemeManager manager(themes.themesDir, desktop, themes.settings);
    desktop->setParent(&manager);
    const QString desktopTheme = manager.resolve(EditorTheme::system().id).id;
    WindowAppearance appearance(&manager);

    manager.setActiveThemeID(desktopDark ? QStringLiteral("light") : QStringLiteral("dark"));
    QCOMPARE(SemanticColors::isDark(QApplication::palette()), !desktopDark);
    manager.setActiveThemeID(EditorTheme::system().id);
    QCOMPARE(desktop->isDark(), desktopDark);
    QCOMPARE(manager.resolve(manager.activeThemeID()).id, desktopTheme);
    QCOMPARE(SemanticColors::isDark(QApplication::palette()), desktopDark);
}
