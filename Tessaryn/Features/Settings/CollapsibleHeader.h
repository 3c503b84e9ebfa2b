#pragma once

#include <QAbstractButton>

namespace Tessaryn {

// A section title that folds its section: a chevron (down while expanded), the
// title in capitals, and room for trailing content. A click anywhere on it toggles.
class CollapsibleHeader : public QAbstractButton {
    Q_OBJECT
public:
    // `titlePoints`/`weight`: the title's size and weight; `chevron`: draw the chevron.
    CollapsibleHeader(const QString &title, double titlePoints, QFont::Weight weight, QWidget *parent = nullptr);

    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    QString title() const { return m_title; }
    // A widget at the trailing edge (the "+" button); its clicks stay its own.
    void setTrailingWidget(QWidget *widget);
    // Draw the title in the text colour rather than the secondary one.
    void setPrimaryTitle(bool primary)
    {
        m_primary = primary;
        update();
    }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_title;
    QFont m_titleFont;
    bool m_expanded = true;
    bool m_primary = false;
    QWidget *m_trailing = nullptr;
};

} // namespace Tessaryn
