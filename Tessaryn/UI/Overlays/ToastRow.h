#pragma once

#include "Core/Overlays/ToastCenter.h"
#include "UI/Overlays/OverlayChrome.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace Tessaryn {

// One toast card: a warning symbol, the message (never cut) with the detail under it
// (at most two lines, cut with an ellipsis), and a close button, on the overlays'
// panel with a shadow. The widget reaches past the card by the shadow's reach; the
// stack that holds it places the card with `setCardGeometry`. A click on the close
// button is announced (dismissRequested).
class ToastRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int horizontalInset = 12;
    static constexpr int verticalInset = 8;
    static constexpr int itemSpacing = 8;
    static constexpr int textSpacing = 2;
    static constexpr int detailLineLimit = 2;
    static constexpr OverlayChrome::Shadow shadow{12, 4, 0.2};

    explicit ToastRow(const ToastCenter::Entry &entry, QWidget *parent = nullptr);

    QUuid id() const { return m_entry.id; }
    // Shows the entry's texts; the card's size follows at the next `cardSize`.
    void setEntry(const ToastCenter::Entry &entry);

    // The card's size when it may be at most `widthLimit` wide; lays its content out
    // for that width.
    QSize cardSize(int widthLimit);
    void setCardGeometry(const QRect &card);
    QRect cardGeometry() const;
    void setOpacity(qreal opacity);

    // `text` broken into lines at most `width` wide (at word boundaries, inside a word
    // only when it is longer than a line); with `maxLines`, the lines beyond it are cut
    // and the last kept line ends in an ellipsis.
    static QStringList wrappedLines(const QString &text, const QFont &font, int width, int maxLines = -1);

    QLabel *messageLabel() const { return m_message; }
    QLabel *detailLabel() const { return m_detail; }
    QAbstractButton *closeButton() const { return m_close; }

signals:
    // The toast with this id is to be dismissed.
    void dismissRequested(const QUuid &id);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMargins shadowMargins() const;
    void placeContent(const QRect &card);

    ToastCenter::Entry m_entry;
    QLabel *m_symbol;
    QLabel *m_message;
    QLabel *m_detail;
    QAbstractButton *m_close;
    int m_textWidth = 0;
};

} // namespace Tessaryn
