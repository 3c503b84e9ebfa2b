#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace Tessaryn {

class NoticeTexts;

// A strip above a tab's text that tells what the user must know about the text for as
// long as it holds: why the text does not reach its file (the file is gone, a save
// failed), or that the editor had to restart; or above a window's content, that
// nothing arranged in the session will be kept. A warning sign, a title and a detail, and
// a button for what the user can do about it, when there is something.
class NoticeBar : public QWidget {
    Q_OBJECT
public:
    explicit NoticeBar(QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &detail);
    QString title() const;
    QString detail() const;
    // The button's text; none: no button.
    void setAction(const QString &text);

signals:
    void actionTriggered();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_symbol;
    NoticeTexts *m_texts;
    QPushButton *m_action = nullptr;
};

} // namespace Tessaryn
