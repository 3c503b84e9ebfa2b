/*
 * Draws an icon of one of three kinds into a frame, choosing text, a tinted symbol or a scaled
 * image by its kind. The painter's state is saved before and restored after, so the font and
 * render hint set here do not reach the caller's later drawing. The emoji font is built by a
 * separate function so that code drawing emoji itself can use the same one.
 */
#include "ZorvelWorkspaceViews/IconPainting.h"

#include "Platform/SymbolIcons.h"

#include <QPainter>

namespace Zorvel::IconPainting {

QFont emojiFont(const QFont &base, qreal pointSize)
{
    QFont font = base;
    font.setPointSizeF(pointSize);
    // Families are tried in order, so the base font's own families serve only characters the emoji
    // font lacks.
    font.setFamilies(QStringList{QStringLiteral("Noto Color Emoji")} + base.families());
    return font;
}

void paint(QPainter *painter, const DisplayIcon &icon, const QRect &frame, const QFont &textFont, int symbolSize,
           const QColor &symbolColour)
{
    painter->save();
    switch (icon.kind()) {
    case DisplayIcon::Kind::emoji:
        painter->setFont(emojiFont(textFont, textFont.pointSizeF()));
        painter->drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, icon.text());
        break;
    case DisplayIcon::Kind::sfSymbol: {
        // A symbol the table does not know draws nothing; its frame keeps its place.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap symbol = Platform::SymbolIcons::pixmap(icon.text(), symbolSize, symbolColour, ratio);
        if (!symbol.isNull()) {
            QRect target(QPoint(), QSize(symbolSize, symbolSize));
            target.moveCenter(frame.center());
            // Drawing into an explicit rectangle keeps the symbol at symbolSize logical pixels,
            // whatever the pixmap's own resolution.
            painter->drawPixmap(target, symbol);
        }
        break;
    }
    case DisplayIcon::Kind::image: {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap image = icon.icon().pixmap(frame.size(), ratio);
        // Stretched to the frame: the image's own proportions are not kept.
        if (!image.isNull())
            painter->drawPixmap(frame, image);
        break;
    }
    }
    painter->restore();
}

} // namespace Zorvel::IconPainting
