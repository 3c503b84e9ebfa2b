/*
 * Decides whether the desktop looks dark from two sources, the portal's color-scheme setting and
 * the palette's window colour, and emits appearanceChanged() when the answer flips. Portal replies
 * and signals end in applyPortalValue(), palette events in eventFilter(); both hand their verdict
 * to update(), the one place that changes m_dark after construction. A portal preference outranks
 * the palette, whose last reading is kept for when that preference goes away.
 */
#include "Platform/SystemAppearance.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

namespace Platform {

namespace {
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants depending on its version.
QVariant unwrapped(QVariant value)
{
    // Peels one wrapper a pass: a variant inside a variant holding 1 takes two passes, and the
    // third finds a plain number and stops.
    for (int depth = 0; depth < 3; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
            value = qvariant_cast<QDBusVariant>(value).variant();
        else if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
            QDBusVariant inner;
            qvariant_cast<QDBusArgument>(value) >> inner;
            value = inner.variant();
        } else
            break;
    }
    return value;
}
} // namespace

// m_dark copies m_paletteDark, so m_paletteDark must stay declared first in the class.
SystemAppearance::SystemAppearance(QObject *parent)
    : AppearanceSource(parent)
    , m_paletteDark(paletteIsDark())
    , m_dark(m_paletteDark)
{
    // Installed before the bus check, so palette changes are followed even without a session bus.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The bus matches a signal to a slot only by argument types the meta-type system
    // knows: without this the subscription fails, silently, and no change is heard.
    qRegisterMetaType<QDBusVariant>();
    if (!bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(portalSettingChanged(QString, QString, QDBusVariant))))
        qWarning("The desktop's appearance settings cannot be followed: %s", qPrintable(bus.lastError().message()));
    // The subscription comes before this read, so a change made in between is still heard.
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, QStringLiteral("Read"));
    read << appearanceGroup << colorSchemeKey;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        // An error reply changes nothing: with no preference heard yet, the palette goes on
        // deciding.
        const QDBusMessage reply = call->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            applyPortalValue(reply.arguments().constFirst());
    });
}

bool SystemAppearance::isDark() const
{
    return m_dark;
}

bool SystemAppearance::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()
        && !QCoreApplication::testAttribute(Qt::AA_SetPalette)) {
        // Recorded even while the portal decides, so a withdrawn preference falls back on the
        // current palette.
        m_paletteDark = paletteIsDark();
        if (m_portal == PortalScheme::None)
            update(m_paletteDark);
    }
    return AppearanceSource::eventFilter(watched, event);
}

void SystemAppearance::portalSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group == appearanceGroup && key == colorSchemeKey)
        applyPortalValue(value.variant());
}

void SystemAppearance::applyPortalValue(const QVariant &value)
{
    bool ok = false;
    const uint scheme = unwrapped(value).toUInt(&ok);
    // With a dark palette, 2 gives Light and update(false); 0, another number or an unreadable
    // value gives None and update(true).
    m_portal = !ok ? PortalScheme::None : scheme == 1 ? PortalScheme::Dark : scheme == 2 ? PortalScheme::Light : PortalScheme::None;
    update(m_portal == PortalScheme::None ? m_paletteDark : m_portal == PortalScheme::Dark);
}

void SystemAppearance::update(bool dark)
{
    if (dark == m_dark)
        return;
    // Set before the signal, since listeners read isDark() from it.
    m_dark = dark;
    emit appearanceChanged();
}

bool SystemAppearance::paletteIsDark()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // Lightness runs from 0 to 255: a window colour of #202020 gives 32, which is dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

} // namespace Platform
