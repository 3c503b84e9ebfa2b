// A stand-in for the desktop's settings portal on a session bus of the journey's own:
// it answers the appearance's colour scheme as the desktop's portal does and announces
// every change of it. Each line read on standard input sets the scheme ("dark",
// "light"); it prints "ready" once it owns the portal's name.

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colourSchemeKey = QStringLiteral("color-scheme");

class Settings : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit Settings(QObject *parent) : QDBusAbstractAdaptor(parent) {}

    void setScheme(uint scheme)
    {
        m_scheme = scheme;
        QDBusMessage changed = QDBusMessage::createSignal(portalPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                                          QStringLiteral("SettingChanged"));
        changed << appearanceGroup << colourSchemeKey << QVariant::fromValue(QDBusVariant(m_scheme));
        QDBusConnection::sessionBus().send(changed);
    }

public slots:
    // The value comes wrapped in a second variant, as the portal's Read gives it.
    QDBusVariant Read(const QString &group, const QString &key)
    {
        if (group != appearanceGroup || key != colourSchemeKey)
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(m_scheme)));
    }

private:
    uint m_scheme = 2; // light
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QObject portal;
    auto *settings = new Settings(&portal);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(portalPath, &portal, QDBusConnection::ExportAdaptors)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "the portal's name is taken or there is no session bus\n");
        return 1;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QTextStream lines(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        const QString line = lines.readLine();
        if (line.isNull())
            QCoreApplication::quit();
        else if (line == u"dark")
            settings->setScheme(1);
        else if (line == u"light")
            settings->setScheme(2);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

#include "main.moc"
