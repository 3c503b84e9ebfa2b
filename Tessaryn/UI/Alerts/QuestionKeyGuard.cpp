#include "UI/Alerts/QuestionKeyGuard.h"

#include "UI/Alerts/TypingRecord.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>

namespace Tessaryn {
namespace {

bool answers(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool movesBetweenButtons(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Right
        || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

QuestionKeyGuard::QuestionKeyGuard(QDialog *question, const TypingRecord &typing)
    : QObject(question)
    , m_question(question)
    , m_typedOn(typing.lastInputWasTyping())
{
    // The keys go to the question's buttons: they are looked at on their way there.
    QCoreApplication::instance()->installEventFilter(this);
}

bool QuestionKeyGuard::isInQuestion(QObject *object) const
{
    // A question answered is hidden at once but lives on until its loop ends: keys typed
    // after the answer arrive at it and are for the window it was asked over.
    const auto *widget = qobject_cast<const QWidget *>(object);
    return m_question && m_question->isVisible() && widget && widget->window() == m_question;
}

bool QuestionKeyGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && isInQuestion(watched)) {
        m_typedOn = false;
        return false;
    }
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !isInQuestion(watched))
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (type == QEvent::KeyPress) {
        if (movesBetweenButtons(key.key()))
            m_typedOn = false;
        else if (TypingRecord::isTyping(key) && !answers(key.key()))
            m_typedOn = true;
    }
    // Keys typed on are kept from the buttons; a typed letter answers nothing either way.
    return m_typedOn && (answers(key.key()) || TypingRecord::isTyping(key));
}

} // namespace Tessaryn
