/*
 * Makes and examines the addresses tabs carry, and derives a tab's text key from its id; the one
 * shared value is a constant address.
 */
#include "Core/Models/TabAddress.h"

#include "Panorel/Public/Types/UUIDText.h"

namespace Tessaryn {

QUrl emptyTabURL()
{
    // Parsed on the first call only; later calls copy the same value.
    static const QUrl url = [] {
        QUrl parsed(QStringLiteral("tessaryn://empty"), QUrl::StrictMode);
        if (!parsed.isValid())
            qFatal("The empty-tab address does not parse");
        return parsed;
    }();
    return url;
}

bool isInternalAddress(const QUrl &url)
{
    return url.scheme() == QLatin1String("tessaryn");
}

QUrl withoutFragment(const QUrl &url)
{
    if (!url.hasFragment())
        return url;
    QUrl stripped = url;
    stripped.setFragment(QString()); // a null text removes the fragment, "#" included
    // Should stripping leave an invalid address, the caller gets the original, fragment included.
    return stripped.isValid() ? stripped : url;
}

QString tabKey(const Panorel::TabID &id)
{
    return Panorel::uuidText(id.uuid());
}

} // namespace Tessaryn
