#pragma once

#include <QWidget>

namespace Tessaryn {

class NoticeTexts;

// What an editor tab shows in place of a document it could not open: why, in the
// words the toast used, for as long as the tab shows nothing else.
class DocumentFailureNotice : public QWidget {
    Q_OBJECT
public:
    explicit DocumentFailureNotice(QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &detail);
    QString title() const;
    QString detail() const;

private:
    NoticeTexts *m_texts;
};

} // namespace Tessaryn
