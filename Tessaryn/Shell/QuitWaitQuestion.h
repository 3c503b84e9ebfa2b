#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QMessageBox;
class QWidget;

namespace Tessaryn {

// The question a quit puts while it waits for notes to be saved: from `delayMs` after the
// wait began, it names the notes not yet saved (`unsaved()`) and says that quitting now
// loses what of them is not saved. "Wait" (the default) keeps waiting, the question coming
// back ten seconds later at the soonest; "Quit Without Saving" emits `quitWithoutSaving`. Asked over
// an editor window, it is guarded as that window's other questions are. The question
// goes when this object does, as the wait ends. It waits while another question is up (the
// save question of a note, a save panel): the quit then waits for the user, not a save.
class QuitWaitQuestion : public QObject {
    Q_OBJECT
public:
    QuitWaitQuestion(std::function<QStringList()> unsaved, std::function<QWidget *()> parent, int delayMs,
                     QObject *owner = nullptr);
    ~QuitWaitQuestion() override;

signals:
    void quitWithoutSaving();

private:
    void ask();

    std::function<QStringList()> m_unsaved;
    std::function<QWidget *()> m_parent;
    QTimer m_delay;
    QPointer<QMessageBox> m_question;
};

} // namespace Tessaryn
