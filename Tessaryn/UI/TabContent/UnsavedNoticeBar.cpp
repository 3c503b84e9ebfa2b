/*
 * Shows a warning symbol beside a title and an optional detail, on a strip tinted with the warning
 * yellow. setTexts() fills two labels, and title() and detail() read back from them, so the labels
 * are the only store of the words. The background is mixed from the palette at every paint, while
 * the detail's text colour is kept in its label's palette and has to be laid again when the bar's
 * palette changes.
 */
#include "UI/TabContent/UnsavedNoticeBar.h"

#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Tessaryn {
namespace {

constexpr int symbolSide = 16;

} // namespace

UnsavedNoticeBar::UnsavedNoticeBar(QWidget *parent)
    : QWidget(parent)
    , m_symbol(new QLabel(this))
    , m_title(new QLabel(this))
    , m_detail(new QLabel(this))
{
    // Plain text, so a "<" or "&" in a title or detail is shown as written and not read as markup.
    for (QLabel *label : {m_title, m_detail}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_symbol->setAlignment(Qt::AlignTop);
    m_symbol->setPixmap(Platform::SymbolIcons::pixmap(QStringLiteral("exclamationmark.triangle.fill"), symbolSide,
                                                      Platform::SemanticColors::systemYellow(), devicePixelRatioF()));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addWidget(m_symbol);
    layout->addLayout(texts, 1);
    colourTexts();
}

void UnsavedNoticeBar::setTexts(const QString &title, const QString &detail)
{
    m_title->setText(title);
    m_detail->setText(detail);
    // Hidden when empty, so the layout gives it neither a line nor the spacing above it.
    m_detail->setVisible(!detail.isEmpty());
}

QString UnsavedNoticeBar::title() const
{
    return m_title->text();
}

QString UnsavedNoticeBar::detail() const
{
    return m_detail->text();
}

void UnsavedNoticeBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Made before it joins its (themed) pane: the secondary colour follows the palette it
    // ends up with.
    if (event->type() == QEvent::PaletteChange)
        colourTexts();
}

void UnsavedNoticeBar::paintEvent(QPaintEvent *)
{
    // The warning colour, faint over the pane's background, and a line below.
    const QColor base = palette().color(QPalette::Window);
    const QColor warning = Platform::SemanticColors::systemYellow();
    const qreal share = Platform::SemanticColors::isDark(palette()) ? 0.18 : 0.22;
    // Moves one channel from the background towards the warning colour by the share: at 0.22, from
    // 255 towards 55 gives 255 - 44 = 211.
    const auto mix = [share](int from, int to) { return qRound(from + (to - from) * share); };
    QPainter painter(this);
    painter.fillRect(rect(), QColor(mix(base.red(), warning.red()), mix(base.green(), warning.green()),
                                    mix(base.blue(), warning.blue())));
    // Drawn after the tint, which fills the whole strip and would cover it.
    painter.fillRect(QRect(0, height() - 1, width(), 1), Platform::SemanticColors::quaternaryLabel(palette()));
}

// Sets only the label's palette: the bar itself gets no PaletteChange from this, so changeEvent()
// does not set itself off again.
void UnsavedNoticeBar::colourTexts()
{
    QPalette detailPalette = m_detail->palette();
    detailPalette.setColor(QPalette::WindowText, Platform::SemanticColors::secondaryLabel(palette()));
    m_detail->setPalette(detailPalette);
}

} // namespace Tessaryn
