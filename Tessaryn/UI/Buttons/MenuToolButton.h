#pragma once

#include <QToolButton>

namespace Tessaryn {

// A tool button with a menu, drawn without the arrow that marks the menu (its own icon
// or label stands for it). The arrow is left out when painting: a style sheet hiding it
// would pin the button to the palette it was polished with, so its hover panel would
// stay in the light system colours in a dark window, and in the old colours after a
// theme change.
class MenuToolButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Tessaryn
