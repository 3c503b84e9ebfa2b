#pragma once

#include "Core/Editor/Export/ExportFiles.h"

#include <QString>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;

namespace Tessaryn {

class ExportPlugin;

// The three export actions of an editor ("Export HTML", "Export PDF", "Copy as Rich
// Text"): each asks the editor's export plugin for its product, then offers a save
// panel and writes the file (a failed write is shown, naming the file and the
// reason), or puts the rich text on the clipboard as HTML and plain text. A product
// that cannot be made, or a cancelled panel, does nothing.
class ExportActions {
public:
    // How the actions reach the user; the standard ones are dialogs and the clipboard.
    struct Panels {
        // The save panel, starting in `folder`.
        std::function<std::optional<QString>(ExportFiles::Kind kind, QWidget *parent, const QString &folder)> chooseFile;
        std::function<void(const ExportFiles::Failure &failure, QWidget *parent)> showFailure;
        std::function<void(QMimeData *data)> setClipboard; // takes ownership

        static Panels standard();
    };

    // `folder`: where the save panel starts (the window's panel folder for the note).
    static void exportHTML(ExportPlugin *plugin, QWidget *parent, const QString &folder, const Panels &panels = Panels::standard());
    static void exportPDF(ExportPlugin *plugin, QWidget *parent, const QString &folder, const Panels &panels = Panels::standard());
    static void copyAsRichText(ExportPlugin *plugin, const Panels &panels = Panels::standard());

    static QString title(ExportFiles::Kind kind);
};

} // namespace Tessaryn
