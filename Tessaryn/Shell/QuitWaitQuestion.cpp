/*
 * A single-shot timer drives the question: when it fires, ask() either puts the box up or starts
 * the timer again, and choosing Wait restarts it too. Only one box is therefore up at a time, and
 * the timer does not run while it is. Choosing to quit only emits a signal and leaves the timer
 * stopped.
 */
#include "Shell/QuitWaitQuestion.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace Tessaryn {
namespace {

// After Wait, the question comes back only once the wait has gone on this much longer.
constexpr int askAgainMs = 10000;

} // namespace

QuitWaitQuestion::QuitWaitQuestion(std::function<QStringList()> unsaved, std::function<QWidget *()> parent, int delayMs,
                                   QObject *owner)
    : QObject(owner)
    , m_unsaved(std::move(unsaved))
    , m_parent(std::move(parent))
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(delayMs);
    connect(&m_delay, &QTimer::timeout, this, &QuitWaitQuestion::ask);
    m_delay.start();
}

QuitWaitQuestion::~QuitWaitQuestion()
{
    // Null once the box has closed and deleted itself, or gone with its parent window, so nothing
    // is deleted twice.
    delete m_question;
}

void QuitWaitQuestion::ask()
{
    const QStringList names = m_unsaved();
    if (names.isEmpty() || QApplication::activeModalWidget()) {
        // Nothing to name or another modal box is up: look again after the timer's current
        // interval.
        m_delay.start();
        return;
    }
    QStringList quoted;
    for (const QString &name : names)
        quoted << tr("“%1”").arg(name);
    // An empty parent function is allowed and gives a box with no parent; m_unsaved, called
    // unchecked above, must be set.
    auto *question = new QMessageBox(m_parent ? m_parent() : nullptr);
    m_question = question;
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::ApplicationModal);
    question->setText(tr("Saving %1…").arg(QLocale().createSeparatedList(quoted)));
    question->setInformativeText(names.size() == 1
                                     ? tr("Quitting waits until the note is saved. If you quit now, the changes not yet "
                                          "saved are lost.")
                                     : tr("Quitting waits until the notes are saved. If you quit now, the changes not yet "
                                          "saved are lost."));
    QPushButton *wait = question->addButton(tr("Wait"), QMessageBox::RejectRole);
    QPushButton *quit = question->addButton(tr("Quit Without Saving"), QMessageBox::DestructiveRole);
    question->setDefaultButton(wait);
    // Escape counts as Wait, so dismissing the box never loses changes.
    question->setEscapeButton(wait);
    connect(question, &QMessageBox::finished, this, [this, question, quit] {
        // start() with a value also replaces the interval: with a delay of 3000, later rounds use
        // 10000; a delay of 15000 stays.
        if (question->clickedButton() == quit)
            emit quitWithoutSaving();
        else
            m_delay.start(std::max(askAgainMs, m_delay.interval()));
    });
    // open() returns at once, so the event loop keeps running and saves can finish behind the box.
    question->open();
}

} // namespace Tessaryn
