#pragma once

#include <QObject>

class QMessageBox;

namespace Tessaryn {

// Gives every alert (message box) of the application, whoever shows it, the width its
// words need, in any interface language: its title whole in the title bar a window
// manager draws beside its own icon and buttons (Qt allows only 50 pixels for those),
// and its texts in a column wide enough to read rather than a word or two per line.
class AlertWidths : public QObject {
public:
    // Room a window manager's title bar takes beside the title: icon, buttons, padding.
    static constexpr int titleBarAllowance = 140;
    // The text column is at least this wide, or as wide as a shorter text.
    static constexpr int textColumn = 320;

    // Watches the whole application for as long as it lives.
    explicit AlertWidths(QObject *parent = nullptr);

    // Sets the least width of the alert's title and text before it takes its size.
    static void fit(QMessageBox &box);
    // The least width of the alert's window for its title.
    static int titleWidth(const QMessageBox &box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace Tessaryn
