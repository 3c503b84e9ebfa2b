/*
 * Sizes, places and paints one toast card by hand, without a Qt layout. cardSize() has to come
 * before setCardGeometry(): it wraps the texts, writes them into the labels and stores the text
 * width that placeContent() then uses. setEntry() leaves the labels' visible text alone, so a
 * changed entry needs both calls again. The card is the widget's rectangle less the shadow
 * margins, in placing as in painting.
 */
#include "UI/Overlays/ToastRow.h"

#include "Platform/SemanticColors.h"
#include "PlatformViews/PaletteFollower.h"
#include "Platform/SymbolIcons.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace Tessaryn {

namespace {

constexpr int kSymbolSide = 12;  // the warning symbol at 11 points
constexpr int kCloseGlyphSide = 9;
constexpr int kCloseSide = 16;   // the close button's target around its glyph
constexpr int kMessagePixels = 12;
constexpr int kDetailPixels = 10;

// A borderless button showing the close glyph in the secondary colour.
class CloseButton : public QAbstractButton {
public:
    explicit CloseButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(kCloseSide, kCloseSide);
        setCursor(Qt::ArrowCursor);
        // Keeps a click on the button from taking the keyboard focus away from the widget that has
        // it.
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(ToastRow::tr("Close"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QPixmap glyph = Platform::SymbolIcons::pixmap(
            QStringLiteral("xmark"), kCloseGlyphSide, Platform::SemanticColors::secondaryLabel(palette()),
            devicePixelRatioF());
        // Integer division puts the 9-pixel glyph 3 pixels into the 16-pixel button, with 4 left
        // on the far side.
        painter.drawPixmap(QPoint((width() - kCloseGlyphSide) / 2, (height() - kCloseGlyphSide) / 2), glyph);
    }
};

QLabel *textLabel(int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text shows markup in a message literally and keeps the '\n' breaks that cardSize()
    // puts between wrapped lines.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

} // namespace

ToastRow::ToastRow(const ToastCenter::Entry &entry, QWidget *parent)
    : QWidget(parent)
    , m_symbol(new QLabel(this))
    , m_message(textLabel(kMessagePixels, this))
    , m_detail(textLabel(kDetailPixels, this))
    , m_close(new CloseButton(this))
{
    setObjectName(QStringLiteral("Toast"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_symbol->setPixmap(Platform::SymbolIcons::pixmap(QStringLiteral("exclamationmark.triangle.fill"), kSymbolSide,
                                                      Platform::SemanticColors::systemYellow(), devicePixelRatioF()));
Platform::PaletteFollower::followRole(m_detail, QPalette::WindowText, &Platform::SemanticColors::secondaryLabel);
    // The id is read at the time of the click, so it is that of the entry last given to
    // setEntry().
    connect(m_close, &QAbstractButton::clicked, this, [this] { emit dismissRequested(m_entry.id); });
    setEntry(entry);
}

void ToastRow::setEntry(const ToastCenter::Entry &entry)
{
    m_entry = entry;
    // The accessible names carry the full texts, as the detail label itself may hold a cut
    // version.
    m_message->setAccessibleName(entry.message);
    m_detail->setAccessibleName(entry.detail.value_or(QString()));
    m_detail->setVisible(entry.detail.has_value());
}

QStringList ToastRow::wrappedLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QString laidOut = text;
    // QTextLayout breaks lines at LineSeparator, not at '\n'. One character replaces one, so text
    // positions stay the same.
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With a limit of 2, the first line is taken as laid out and the second, reached when one
        // line is stored, takes everything left. The default of -1 sets no limit.
        if (maxLines >= 0 && lines.size() == maxLines - 1) {
            // The last line allowed takes the rest of the text, cut to fit.
            QString rest = laidOut.mid(line.textStart());
            // The rest becomes a single line, so its breaks turn into spaces. The ellipsis appears
            // only if that line is wider than `width`.
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            const QString cut = QFontMetrics(font).elidedText(rest.trimmed(), Qt::ElideRight, width);
            lines.append(cut);
            break;
        }
        QString piece = laidOut.mid(line.textStart(), line.textLength());
        while (!piece.isEmpty() && (piece.back().isSpace() || piece.back() == QChar::LineSeparator))
            piece.chop(1);
        lines.append(piece);
    }
    layout.endLayout();
    return lines;
}

QSize ToastRow::cardSize(int widthLimit)
{
    // Everything but the text takes 12 + 12 + 8 + 8 + 16 + 12 = 68 pixels, so a limit of 360
    // leaves 292 for the text. The lower bound of 1 below keeps the wrapping width positive under
    // a very small limit.
    const int fixedWidth = horizontalInset + kSymbolSide + itemSpacing + itemSpacing + kCloseSide + horizontalInset;
    const int available = std::max(1, widthLimit - fixedWidth);
    const QStringList message = wrappedLines(m_entry.message, m_message->font(), available);
    const QStringList detail =
        m_entry.detail ? wrappedLines(*m_entry.detail, m_detail->font(), available, detailLineLimit) : QStringList();
    // The texts must be set before the size hints are read, because the hints measure the wrapped
    // lines.
    m_message->setText(message.join(QLatin1Char('\n')));
    m_detail->setText(detail.join(QLatin1Char('\n')));
    const int detailWidth = m_entry.detail ? m_detail->sizeHint().width() : 0;
    // The card shrinks to its text: with 292 available and a widest hint of 150, it becomes 218
    // wide.
    m_textWidth = std::min(available, std::max(m_message->sizeHint().width(), detailWidth));

    const int messageHeight = m_message->sizeHint().height();
    int textHeight = messageHeight;
    if (m_entry.detail)
        textHeight += textSpacing + m_detail->sizeHint().height();
    return {fixedWidth + m_textWidth, verticalInset + std::max(textHeight, kSymbolSide) + verticalInset};
}

QMargins ToastRow::shadowMargins() const
{
    const int reach = shadow.reach();
    return {reach, reach, reach, reach};
}

void ToastRow::setCardGeometry(const QRect &card)
{
    setGeometry(card.marginsAdded(shadowMargins()));
    // Child positions are relative to the widget, so here the card starts at the shadow margins
    // instead of at its place in the parent.
    placeContent(QRect(QPoint(shadowMargins().left(), shadowMargins().top()), card.size()));
}

QRect ToastRow::cardGeometry() const
{
    return geometry().marginsRemoved(shadowMargins());
}

void ToastRow::placeContent(const QRect &card)
{
    const int textLeft = card.left() + horizontalInset + kSymbolSide + itemSpacing;
    const int top = card.top() + verticalInset;
    const int messageHeight = m_message->sizeHint().height();
    m_message->setGeometry(textLeft, top, m_textWidth, messageHeight);
    m_detail->setGeometry(textLeft, top + messageHeight + textSpacing, m_textWidth, m_detail->sizeHint().height());
    // The symbols sit on the message's first line.
    const QFontMetrics metrics(m_message->font());
    // Half the capital height above the baseline. With top 8, ascent 11 and capital height 8 the
    // middle is 15, which puts the symbol's top at 9 and the close button's at 7.
    const int firstLineMiddle = top + metrics.ascent() - metrics.capHeight() / 2;
    m_symbol->setGeometry(card.left() + horizontalInset, firstLineMiddle - kSymbolSide / 2, kSymbolSide, kSymbolSide);
    m_close->move(textLeft + m_textWidth + itemSpacing, firstLineMiddle - kCloseSide / 2);
}

void ToastRow::setOpacity(qreal opacity)
{
    // Drawn through an effect only while it fades.
    if (opacity >= 1) {
        // Setting a null effect also deletes the installed one, so the next fade creates a new
        // one.
        setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(std::max<qreal>(0, opacity));
}

void ToastRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF card(rect().marginsRemoved(shadowMargins()));
    // The shadow goes first so that the card is painted over it.
    OverlayChrome::paintShadow(&painter, card, shadow);
    OverlayChrome::paint(&painter, card, palette());
}

} // namespace Tessaryn
