#pragma once

#include "Core/FilePicker/FileSource.h"
#include "UI/Overlays/SearchPalettePanel.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace Tessaryn {

class QuickOpenModel;

// The quick-open panel: a field "Go to file…" and up to 50 files of the workspace ranked
// as the user types (its recent files first while the field is empty). Up and Down move
// the highlighted row, Return or a click chooses it, Escape asks to close; its model
// announces both.
class QuickOpenView : public SearchPalettePanel {
    Q_OBJECT
public:
    // For the root folder paths and the recent files, most recent first.
    QuickOpenView(const QStringList &rootPaths, const QList<QUrl> &recentURLs, const FileSource &source,
                  QWidget *parent = nullptr);

    QuickOpenModel *model() const { return m_model; }

    static QString placeholder();
    static QString noMatchesMessage();

private:
    QuickOpenModel *m_model;
};

} // namespace Tessaryn
