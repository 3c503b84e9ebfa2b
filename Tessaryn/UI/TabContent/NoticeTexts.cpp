/*
 * Stacks two labels, which hold the texts themselves: setTexts() writes to them and the getters
 * read them. The detail's colour is derived from this widget's palette, once when built and again
 * at each palette change.
 */
#include "UI/TabContent/NoticeTexts.h"

#include "Platform/SemanticColors.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace Tessaryn {

NoticeTexts::NoticeTexts(Qt::Alignment alignment, qreal titleScale, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_detail(new QLabel(this))
{
    for (QLabel *label : {m_title, m_detail}) {
        label->setAlignment(alignment);
        // Characters such as < and & in a text are shown as they are, not read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * titleScale);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    colourDetail();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_title);
    layout->addWidget(m_detail);
}

void NoticeTexts::setTexts(const QString &title, const QString &detail)
{
    m_title->setText(title);
    m_detail->setText(detail);
    // A hidden label takes no room in the layout, nor does the spacing before it.
    m_detail->setVisible(!detail.isEmpty());
}

QString NoticeTexts::title() const
{
    return m_title->text();
}

QString NoticeTexts::detail() const
{
    return m_detail->text();
}

void NoticeTexts::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // colourDetail() sets the palette of the label, not of this widget, so it does not bring
    // itself back here.
    if (event->type() == QEvent::PaletteChange)
        colourDetail();
}

void NoticeTexts::colourDetail()
{
    QPalette detailPalette = m_detail->palette();
    detailPalette.setColor(QPalette::WindowText, Platform::SemanticColors::secondaryLabel(palette()));
    m_detail->setPalette(detailPalette);
}

} // namespace Tessaryn
