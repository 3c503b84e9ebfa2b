#pragma once

#include <QWidget>

class QLabel;

namespace Tessaryn {

// What an editor tab shows in place of a document it could not open: why, in the
// words the toast used, for as long as the tab shows nothing else.
class DocumentFailureNotice : public QWidget {
    Q_OBJECT
public:
    explicit DocumentFailureNotice(QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &detail);
    QString title() const;
    QString detail() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void colourDetail();

    QLabel *m_title;
    QLabel *m_detail;
};

} // namespace Tessaryn
