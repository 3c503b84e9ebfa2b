#pragma once

#include <QWidget>

class QLabel;

namespace Tessaryn {

class NoticeTexts;

// A strip above a tab's text that says why the text does not reach its file (the file
// is gone, or a save failed), in the words the toast used, for as long as that lasts.
class UnsavedNoticeBar : public QWidget {
    Q_OBJECT
public:
    explicit UnsavedNoticeBar(QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &detail);
    QString title() const;
    QString detail() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_symbol;
    NoticeTexts *m_texts;
};

} // namespace Tessaryn
