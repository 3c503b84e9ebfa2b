#include "Platform/SymbolIcons.h"

#include <QHash>

namespace Platform {

QString SymbolIcons::themeName(const QString &symbolName)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("bold"), QStringLiteral("format-text-bold")},
        {QStringLiteral("italic"), QStringLiteral("format-text-italic")},
        {QStringLiteral("strikethrough"), QStringLiteral("format-text-strikethrough")},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("format-text-code")},
        {QStringLiteral("paragraphsign"), QStringLiteral("format-justify-left")},
        {QStringLiteral("textformat"), QStringLiteral("preferences-desktop-font")},
    };
    return table.value(symbolName);
}

QIcon SymbolIcons::icon(const QString &symbolName)
{
    const QString name = themeName(symbolName);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

} // namespace Platform
