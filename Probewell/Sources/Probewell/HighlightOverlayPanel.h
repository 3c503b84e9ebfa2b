#pragma once

#include <QWidget>

namespace Probewell {

// The overlay's window: its class name holds "HighlightOverlay", which is how
// the view captures leave it out.
class HighlightOverlayPanel : public QWidget {
    Q_OBJECT

public:
    HighlightOverlayPanel();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace Probewell
