#include "UI/TabContent/DocumentFailureNotice.h"

#include "Platform/SemanticColors.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace Tessaryn {

DocumentFailureNotice::DocumentFailureNotice(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_detail(new QLabel(this))
{
    for (QLabel *label : {m_title, m_detail}) {
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    colourDetail();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(m_title);
    layout->addWidget(m_detail);
    layout->addStretch(1);
}

void DocumentFailureNotice::setTexts(const QString &title, const QString &detail)
{
    m_title->setText(title);
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
}

QString DocumentFailureNotice::title() const
{
    return m_title->text();
}

QString DocumentFailureNotice::detail() const
{
    return m_detail->text();
}

void DocumentFailureNotice::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Made before it joins its (themed) pane: the secondary colour follows the palette
    // it ends up with.
    if (event->type() == QEvent::PaletteChange)
        colourDetail();
}

void DocumentFailureNotice::colourDetail()
{
    QPalette detailPalette = m_detail->palette();
    detailPalette.setColor(QPalette::WindowText, Platform::SemanticColors::secondaryLabel(palette()));
    m_detail->setPalette(detailPalette);
}

} // namespace Tessaryn
