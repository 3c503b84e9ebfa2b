#pragma once

#include <QObject>
#include <QPointer>

class QDialog;

namespace Tessaryn {

class TypingRecord;

// Keeps typing from answering a question. A question that appears while the user is
// typing (TypingRecord), or that gets a typed key answering nothing (a letter, a digit),
// is typed at by someone who has not seen it: Space, Return and Enter then press none
// of its buttons, and typed keys do nothing, until the user turns to it with a click, or
// with Tab or an arrow key moving between its buttons. Escape always answers: it cancels,
// which keeps everything as it is. Lives as a child of its question.
class QuestionKeyGuard : public QObject {
    Q_OBJECT
public:
    QuestionKeyGuard(QDialog *question, const TypingRecord &typing);

    bool isTypedOn() const { return m_typedOn; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInQuestion(QObject *object) const;

    QPointer<QDialog> m_question;
    bool m_typedOn;
};

} // namespace Tessaryn
