/*
 * Centres a title and a detail text in an otherwise empty widget, leaving their storage and
 * display to NoticeTexts.
 */
#include "UI/TabContent/DocumentFailureNotice.h"

#include "UI/TabContent/NoticeTexts.h"

#include <QVBoxLayout>

namespace Tessaryn {

DocumentFailureNotice::DocumentFailureNotice(QWidget *parent)
    : QWidget(parent)
    , m_texts(new NoticeTexts(Qt::AlignCenter, 1.3, 8, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    // Equal stretches above and below share the spare height, which keeps the texts in the
    // vertical middle.
    layout->addStretch(1);
    layout->addWidget(m_texts);
    layout->addStretch(1);
}

void DocumentFailureNotice::setTexts(const QString &title, const QString &detail)
{
    m_texts->setTexts(title, detail);
}

QString DocumentFailureNotice::title() const
{
    return m_texts->title();
}

QString DocumentFailureNotice::detail() const
{
    return m_texts->detail();
}

} // namespace Tessaryn
