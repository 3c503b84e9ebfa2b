/*
 * Measures and draws one result row from its content and metrics, keeping no state apart from
 * symbols held in the application-wide pixmap cache. paint() fills the background, asks layout()
 * for the rectangles, then draws tag, symbol, name and second line into them. sizeHint() uses the
 * same fonts and line heights as paint(), so a change to one must be made in the other or the text
 * no longer fits its row.
 */
#include "UI/FilePicker/ResultRowPainter.h"

#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTextLayout>

namespace Tessaryn {

namespace {

constexpr int kLineSpacing = 1;
const QString kEllipsis = QStringLiteral("…");

// Starts from the application's default font and sets the size in pixels, the unit of the row's
// rectangles, so the text does not scale with the screen's DPI apart from them.
QFont fontOfSize(int pixelSize, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixelSize);
    if (bold)
        font.setWeight(QFont::Bold);
    return font;
}

QPixmap symbolPixmap(const QString &symbol, int size, const QColor &colour, qreal ratio)
{
    // The key holds everything the image depends on. Without the colour a palette change would
    // bring back the old symbol, and without the ratio a screen of another density would get an
    // image of the wrong resolution.
    const QString key = QStringLiteral("result-row:%1:%2:%3:%4").arg(symbol).arg(size).arg(colour.rgba()).arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = Platform::SymbolIcons::pixmap(symbol, size, colour, ratio);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

// Includes the gap above the line, so a row without a second line adds nothing at all.
int secondLineHeight(const ResultRowContent &content, const ResultRowMetrics &metrics)
{
    if (content.secondLine.isEmpty())
        return 0;
    return kLineSpacing + QFontMetrics(fontOfSize(metrics.secondLineFontSize)).height();
}

// The name as one line no wider than `width`: cut with an ellipsis when it is wider,
// its runs cut to the kept characters.
std::pair<QString, QList<Plinthos::HighlightRun>> fittedName(const ResultRowContent &content, const QFont &font,
                                                             int width)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(content.name) <= width)
        return {content.name, content.nameRuns};
    QString elided = metrics.elidedText(content.name, Qt::ElideRight, width);
    if (!elided.endsWith(kEllipsis))
        return {elided, content.nameRuns};
    // Run positions refer to the full name, so they are cut to the characters before the ellipsis.
    // With 5 characters kept, a run at 3 of length 4 shrinks to length 2, and one starting at 7 is
    // dropped.
    const qsizetype kept = elided.size() - kEllipsis.size();
    QList<Plinthos::HighlightRun> runs;
    for (Plinthos::HighlightRun run : content.nameRuns) {
        // Stopping here relies on the runs being in ascending order of start.
        if (run.start >= kept)
            break;
        run.length = std::min(run.length, kept - run.start);
        runs.append(run);
    }
    // The ellipsis is dimmed like unmatched text. Without runs it gets no format, so a name
    // without highlights stays in one colour.
    if (!runs.isEmpty())
        runs.append({kept, kEllipsis.size(), false});
    return {elided, runs};
}

void drawName(QPainter *painter, const QPoint &topLeft, int width, const ResultRowContent &content,
              const ResultRowMetrics &metrics, const QPalette &palette)
{
    const QFont font = fontOfSize(metrics.nameFontSize);
    const auto [text, runs] = fittedName(content, font, width);
    const QColor primary = Platform::SemanticColors::label(palette);
    QColor dimmed = primary;
    // Scales the label colour's own alpha instead of replacing it: a label at 0.85 is dimmed to
    // 0.595, so it stays fainter than the matched text even when the label is translucent.
    dimmed.setAlphaF(primary.alphaF() * ResultRowPainter::dimmedOpacity);

    QTextLayout layout(text, font);
    QList<QTextLayout::FormatRange> formats;
    for (const Plinthos::HighlightRun &run : runs) {
        QTextLayout::FormatRange range;
        range.start = int(run.start);
        range.length = int(run.length);
        range.format.setForeground(run.matched ? primary : dimmed);
        if (run.matched)
            range.format.setFontWeight(QFont::Bold);
        formats.append(range);
    }
    // Formats and wrap mode must be set before beginLayout(), because bold runs change the glyph
    // widths the line is built from.
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(width);
    layout.endLayout();

    painter->save();
    painter->setPen(primary);
    // The name was fitted in the regular weight, and bold runs can be wider. The clip keeps such
    // an overrun out of the tag, and intersecting it respects a clip the caller has already set.
    painter->setClipRect(QRect(topLeft, QSize(width, int(std::ceil(layout.boundingRect().height())))),
                         Qt::IntersectClip);
    layout.draw(painter, topLeft);
    painter->restore();
}

} // namespace

QSize ResultRowPainter::sizeHint(const ResultRowContent &content, const ResultRowMetrics &metrics)
{
    const int textHeight = QFontMetrics(fontOfSize(metrics.nameFontSize)).height() + secondLineHeight(content, metrics);
    const int height = std::max(textHeight, metrics.iconFontSize) + 2 * metrics.verticalInset;
    // No width of its own: a list as wide as its longest name would run its rows, their
    // tags and the ends of their names past its visible edge.
    return {0, height};
}

ResultRowPainter::Layout ResultRowPainter::layout(const QRect &rect, const ResultRowContent &content,
                                                  const ResultRowMetrics &metrics)
{
    const QRect inner = rect.adjusted(metrics.horizontalInset, metrics.verticalInset, -metrics.horizontalInset,
                                      -metrics.verticalInset);
    Layout layout;
    // Centred in a frame of iconWidth, so the text starts at the same place whatever the symbol: a
    // side of 11 in a frame of 14 is moved in by 1 after integer division.
    layout.icon = QRect(inner.left() + (metrics.iconWidth - metrics.iconFontSize) / 2,
                        inner.top() + (inner.height() - metrics.iconFontSize) / 2, metrics.iconFontSize,
                        metrics.iconFontSize);
    const int textLeft = inner.left() + metrics.iconWidth + metrics.spacing;
    // QRect::right() is the last column inside the rectangle; adding 1 gives the edge just past
    // it, so widths come out as plain differences.
    int right = inner.right() + 1;
    // The tag sits at the trailing edge; the text column takes what is left.
    if (!content.tag.isEmpty()) {
        const int tagWidth = QFontMetrics(fontOfSize(metrics.tagFontSize)).horizontalAdvance(content.tag);
        const int nameWidth = QFontMetrics(fontOfSize(metrics.nameFontSize)).horizontalAdvance(content.name);
        const int nameRoom = right - tagWidth - metrics.spacing - textLeft;
        // With compact metrics, a row 300 wide from x = 0 has its text from 26 to 294. A tag of 90
        // leaves 172 for a name of 200, which is at least 90, so the tag stays. At a row width of
        // 200 only 72 would remain, so the tag goes and the text gets 168.
        if (nameRoom >= std::min(nameWidth, tagWidth)) {
            layout.tag = QRect(right - tagWidth, inner.top(), tagWidth, inner.height());
            right = layout.tag.left() - metrics.spacing;
        }
    }
    // A row narrower than its insets and symbol would give a negative width; it becomes 0 instead.
    layout.text = QRect(textLeft, inner.top(), std::max(0, right - textLeft), inner.height());
    return layout;
}

QColor ResultRowPainter::accentSelectionFill(const QPalette &palette)
{
    QColor fill = Platform::SemanticColors::accent(palette);
    fill.setAlphaF(0.15f);
    return fill;
}

void ResultRowPainter::paint(QPainter *painter, const QRect &rect, const ResultRowContent &content,
                             const ResultRowMetrics &metrics, bool isSelected, const QColor &selectionFill,
                             const QPalette &palette)
{
    // The caller's painter goes on to other drawing, so the hint, font and pen set here are undone
    // at the end. The fill comes first because everything else lies on top of it.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (isSelected && selectionFill.isValid() && selectionFill.alpha() > 0) {
        QPainterPath background;
        background.addRoundedRect(QRectF(rect), cornerRadius, cornerRadius);
        painter->fillPath(background, selectionFill);
    }

    const Layout parts = layout(rect, content, metrics);
    if (!parts.tag.isEmpty()) {
        painter->setFont(fontOfSize(metrics.tagFontSize));
        painter->setPen(Platform::SemanticColors::tertiaryLabel(palette));
        painter->drawText(parts.tag, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, content.tag);
    }

    // Rendered at the density of the device painted on and drawn into a rectangle in logical
    // units, which keeps it sharp on high-density screens.
    const QPixmap icon = symbolPixmap(content.iconSymbol, metrics.iconFontSize,
                                      Platform::SemanticColors::secondaryLabel(palette), painter->device()->devicePixelRatioF());
    // A missing symbol leaves its frame empty; the text does not move.
    if (!icon.isNull())
        painter->drawPixmap(parts.icon, icon);

    const int textLeft = parts.text.left();
    const int textWidth = parts.text.width();
    const int nameHeight = QFontMetrics(fontOfSize(metrics.nameFontSize)).height();
    const int columnHeight = nameHeight + secondLineHeight(content, metrics);
    // Name and second line are centred as one block, so a single-line name sits in the middle of
    // the row.
    const int top = parts.text.top() + (parts.text.height() - columnHeight) / 2;
    drawName(painter, QPoint(textLeft, top), textWidth, content, metrics, palette);

    if (!content.secondLine.isEmpty()) {
        const QFont secondFont = fontOfSize(metrics.secondLineFontSize);
        const QFontMetrics secondMetrics(secondFont);
        painter->setFont(secondFont);
        painter->setPen(Platform::SemanticColors::tertiaryLabel(palette));
        const QRect lineRect(textLeft, top + nameHeight + kLineSpacing, textWidth, secondMetrics.height());
        // Drawn as plain text: a folder name is never read as markup.
        painter->drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          secondMetrics.elidedText(content.secondLine, Qt::ElideMiddle, textWidth));
    }
    painter->restore();
}

} // namespace Tessaryn
