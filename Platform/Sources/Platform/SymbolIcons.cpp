#include "Platform/SymbolIcons.h"

#include <QHash>

// Resources of a static library are registered by hand.
static void registerBundledSymbols()
{
    Q_INIT_RESOURCE(SymbolIcons);
}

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
        {QStringLiteral("doc.text"), QStringLiteral("text-x-generic")},
        {QStringLiteral("macwindow"), QStringLiteral("window-new")},
        {QStringLiteral("square.split.2x1"), QStringLiteral("view-split-left-right")},
        {QStringLiteral("square.split.1x2"), QStringLiteral("view-split-top-bottom")},
        {QStringLiteral("star"), QStringLiteral("starred")},
    };
    return table.value(symbolName);
}

QIcon SymbolIcons::icon(const QString &symbolName)
{
    static const bool registered = (registerBundledSymbols(), true);
    Q_UNUSED(registered);
    const QString name = themeName(symbolName);
    if (name.isEmpty())
        return {};
    return QIcon::fromTheme(name, QIcon(QStringLiteral(":/symbols/%1.svg").arg(name)));
}

} // namespace Platform
