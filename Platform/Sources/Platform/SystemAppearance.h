#pragma once

#include <QDBusVariant>
#include <QObject>

namespace Platform {

// Where the light/dark system appearance comes from. The theme store asks it once
// and is told of every change; tests hand it a source they drive themselves.
class AppearanceSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isDark() const = 0;
signals:
    // The appearance may have changed; listeners read isDark() again.
    void appearanceChanged();
};

// The desktop's appearance: the freedesktop portal's "org.freedesktop.appearance"
// "color-scheme" setting (1 dark, 2 light) when a session bus answers, else — and
// while the portal states no preference — the lightness of the window colour of the
// palette the desktop gives the application, followed on every change of it. A palette
// the application sets for itself (a theme's appearance) is not the desktop's and
// changes nothing here. The portal is asked asynchronously, so nothing waits on the bus.
class SystemAppearance : public AppearanceSource {
    Q_OBJECT
public:
    explicit SystemAppearance(QObject *parent = nullptr);

    bool isDark() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void applyPortalValue(const QVariant &value);
    void update(bool dark);
    static bool paletteIsDark();

    enum class PortalScheme { None, Dark, Light };
    PortalScheme m_portal = PortalScheme::None;
    // The desktop's palette: the last one seen while the application had set none.
    bool m_paletteDark = false;
    bool m_dark = false;
};

} // namespace Platform
