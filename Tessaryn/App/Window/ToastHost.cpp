#include "App/Window/ToastHost.h"

#include "Core/Overlays/ToastCenter.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace Tessaryn {

ToastHost::ToastHost(ToastCenter &toasts, QWidget *parent) : QWidget(parent), m_toasts(&toasts)
{
    setObjectName(QStringLiteral("ToastHost"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    parent->installEventFilter(this);
    connect(&toasts, &ToastCenter::entriesChanged, this, &ToastHost::rebuild);
    rebuild();
}

void ToastHost::rebuild()
{
    QLayout *layout = this->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!m_toasts)
        return;
    for (const ToastCenter::Entry &entry : m_toasts->entries()) {
        const QString text = entry.detail ? QStringLiteral("<b>%1</b><br>%2").arg(entry.message.toHtmlEscaped(), entry.detail->toHtmlEscaped())
                                          : QStringLiteral("<b>%1</b>").arg(entry.message.toHtmlEscaped());
        auto *toast = new QLabel(text, this);
        toast->setTextFormat(Qt::RichText);
        toast->setWordWrap(true);
        toast->setMaximumWidth(420);
        toast->setObjectName(QStringLiteral("Toast"));
        toast->setStyleSheet(QStringLiteral("#Toast { background: palette(tool-tip-base); color: palette(tool-tip-text);"
                                            " border: 1px solid palette(mid); border-radius: 8px; padding: 8px 12px; }"));
        toast->setCursor(Qt::PointingHandCursor);
        toast->installEventFilter(this);
        toast->setProperty("toastID", entry.id);
        layout->addWidget(toast);
    }
    setVisible(!m_toasts->entries().isEmpty());
    place();
}

void ToastHost::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    adjustSize();
    const QSize size = sizeHint();
    move((host->width() - size.width()) / 2, host->height() - size.height() - 16);
    resize(size);
    raise();
}

bool ToastHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    if (watched != parentWidget() && event->type() == QEvent::MouseButtonRelease && m_toasts) {
        const QUuid id = watched->property("toastID").toUuid();
        QMetaObject::invokeMethod(m_toasts, [toasts = m_toasts, id] {
            if (toasts)
                toasts->dismiss(id);
        }, Qt::QueuedConnection);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Tessaryn
