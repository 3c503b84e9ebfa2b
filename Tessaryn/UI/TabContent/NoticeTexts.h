#pragma once

#include <QWidget>

class QLabel;

namespace Tessaryn {

// The title and detail of a notice a tab shows: plain, wrapped text the user can select,
// the title in bold and the detail in the palette's secondary colour, which follows the
// palette the notice ends up with once it joins its (themed) pane. No detail, no line.
class NoticeTexts : public QWidget {
    Q_OBJECT
public:
    NoticeTexts(Qt::Alignment alignment, qreal titleScale, int spacing, QWidget *parent = nullptr);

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
