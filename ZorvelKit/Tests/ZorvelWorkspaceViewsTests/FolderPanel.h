#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <functional>
#include <optional>

// Runs `opening`, which shows a folder panel and waits for it, and cancels the panel as soon
// as it is up. Answers whether it was Qt's own panel (which the application's guard of every
// dialog sees), or none when no panel came. Any other modal dialog is cancelled too, so the
// wait always ends.
inline std::optional<bool> cancelTheFolderPanel(const std::function<void()> &opening)
{
    std::optional<bool> qtsOwn;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto *panel = qobject_cast<QFileDialog *>(dialog))
            qtsOwn = panel->testOption(QFileDialog::DontUseNativeDialog);
        dialog->reject();
    });
    watch.start();
    opening();
    return qtsOwn;
}
