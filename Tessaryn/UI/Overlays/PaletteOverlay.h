#pragma once

#include <QPixmap>
#include <QWidget>

namespace Tessaryn {

// The layer a palette shows over a whole window's content: a backdrop of black at 15 %
// that closes the palette when clicked, and the palette's panel, 420 wide, centred 40
// below the top, with a soft shadow. It covers its host widget and follows its size.
// Where the keyboard goes when it closes is the window's to decide.
class PaletteOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 420;
    static constexpr int panelTop = 40;

    explicit PaletteOverlay(QWidget *host);

    QWidget *panel() const { return m_panel; }

signals:
    // A click on the backdrop, beside the panel.
    void backdropClicked();

protected:
    // Call once the panel's content is in place.
    void setPanelContent(QWidget *content);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void placePanel();

    QWidget *m_panel;
    QPixmap m_shadow; // drawn for the panel's current size
};

} // namespace Tessaryn
