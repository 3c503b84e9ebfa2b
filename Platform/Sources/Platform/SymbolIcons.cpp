#include "Platform/SymbolIcons.h"

#include <QFile>
#include <QHash>
#include <QPainter>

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
        {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find")},
        {QStringLiteral("chevron.up"), QStringLiteral("go-up")},
        {QStringLiteral("chevron.down"), QStringLiteral("go-down")},
        {QStringLiteral("xmark"), QStringLiteral("window-close")},
        {QStringLiteral("text.alignleft"), QStringLiteral("format-justify-left")},
        {QStringLiteral("text.aligncenter"), QStringLiteral("format-justify-center")},
        {QStringLiteral("text.alignright"), QStringLiteral("format-justify-right")},
        {QStringLiteral("arrow.up.to.line"), QStringLiteral("go-top")},
        {QStringLiteral("arrow.down.to.line"), QStringLiteral("go-bottom")},
        {QStringLiteral("arrow.left.to.line"), QStringLiteral("go-first")},
        {QStringLiteral("arrow.right.to.line"), QStringLiteral("go-last")},
        {QStringLiteral("trash"), QStringLiteral("user-trash")},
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
    // The bundled drawing is the symbol's own: symbols that share a theme name (the
    // pilcrow and align-left) still look like themselves without a theme.
    return QIcon::fromTheme(name, QIcon(QStringLiteral(":/symbols/%1.svg").arg(symbolName)));
}

QIcon SymbolIcons::themeIcon(const QString &themeName)
{
    static const bool registered = (registerBundledSymbols(), true);
    Q_UNUSED(registered);
    if (themeName.isEmpty())
        return {};
    const QString bundled = QStringLiteral(":/symbols/types/%1.svg").arg(themeName);
    return QIcon::fromTheme(themeName, QFile::exists(bundled) ? QIcon(bundled) : QIcon());
}

QPixmap SymbolIcons::pixmap(const QString &symbolName, int size, const QColor &colour, qreal devicePixelRatio)
{
    const QIcon themed = icon(symbolName);
    if (themed.isNull() || size <= 0)
        return {};
    QPixmap image = themed.pixmap(QSize(size, size), devicePixelRatio);
    if (image.isNull())
        return {};
    // Keep the symbol's shape (its alpha) and paint it in the colour.
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(), image.deviceIndependentSize().toSize()), colour);
    return image;
}

} // namespace Platform
