/*
 * Lays out and paints the strip: a symbol, the texts, which take the spare width, and a button
 * made when it is first needed. The wording lives in NoticeTexts alone, and the getters here read
 * it back from there. A click on the button only emits actionTriggered(), so what it does is up to
 * whoever connects. The background is mixed from the current palette at each paint.
 */
#include "UI/TabContent/NoticeBar.h"

#include "PlatformViews/KeptInSight.h"

#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"
#include "UI/TabContent/NoticeTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace Tessaryn {
namespace {

constexpr int symbolSide = 16;

} // namespace

NoticeBar::NoticeBar(QWidget *parent)
    : QWidget(parent)
    , m_symbol(new QLabel(this))
    , m_texts(new NoticeTexts(Qt::AlignLeft | Qt::AlignVCenter, 1.0, 2, this))
{
    // What floats over the window leaves it in sight.
    Platform::KeptInSight::mark(this);
    // Keeps the symbol at the top when the texts wrap over several lines.
    m_symbol->setAlignment(Qt::AlignTop);
    m_symbol->setPixmap(Platform::SymbolIcons::pixmap(QStringLiteral("exclamationmark.triangle.fill"), symbolSide,
                                                      Platform::SemanticColors::systemYellow(), devicePixelRatioF()));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    layout->addWidget(m_symbol);
    layout->addWidget(m_texts, 1);
}

void NoticeBar::setTexts(const QString &title, const QString &detail)
{
    m_texts->setTexts(title, detail);
}

QString NoticeBar::title() const
{
    return m_texts->title();
}

QString NoticeBar::detail() const
{
    return m_texts->detail();
}

void NoticeBar::setAction(const QString &text)
{
    // An empty text before there is a button makes none; later it only hides the button, so
    // clicked is connected just once.
    if (!text.isEmpty() && !m_action) {
        m_action = new QPushButton(this);
        // A click on the button does not take the keyboard from where it is; Tab still reaches it.
        m_action->setFocusPolicy(Qt::TabFocus);
        static_cast<QHBoxLayout *>(layout())->addWidget(m_action, 0, Qt::AlignVCenter);
        connect(m_action, &QPushButton::clicked, this, &NoticeBar::actionTriggered);
    }
    if (!m_action)
        return;
    m_action->setText(text);
    m_action->setVisible(!text.isEmpty());
}

void NoticeBar::paintEvent(QPaintEvent *)
{
    // The warning colour, faint over the pane's background, and a line below.
    const QColor base = palette().color(QPalette::Window);
    const QColor warning = Platform::SemanticColors::systemYellow();
    const qreal share = Platform::SemanticColors::isDark(palette()) ? 0.18 : 0.22;
    // A share of 0 would give the base and 1 the warning colour: at 0.22, a channel going from 255
    // to 0 becomes 198.9, rounded to 199.
    const auto mix = [share](int from, int to) { return qRound(from + (to - from) * share); };
    QPainter painter(this);
    painter.fillRect(rect(), QColor(mix(base.red(), warning.red()), mix(base.green(), warning.green()),
                                    mix(base.blue(), warning.blue())));
    // Drawn after the fill, which would cover it.
    painter.fillRect(QRect(0, height() - 1, width(), 1), Platform::SemanticColors::quaternaryLabel(palette()));
}

} // namespace Tessaryn
