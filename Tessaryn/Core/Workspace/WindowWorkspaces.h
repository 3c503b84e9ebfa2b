#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace Tessaryn {

// What a window's state and tab manager use of the window's workspace list: the
// active workspace, its root folders and its sidebar tree. The window wires it to
// its workspace list; tests hand in a fake. GUI thread only.
class WindowWorkspaces : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QUuid activeID() const = 0;
    // The root folders of the active workspace, in root order, as file URLs of their
    // paths without a trailing "/" (toLocalFile() gives the folder path).
    virtual QList<QUrl> activeRootURLs() const = 0;
    // Selects the file in the active sidebar tree and scrolls it into view; false when
    // it lies under no root.
    virtual bool reveal(const QUrl &fileURL) = 0;
    // The file URLs selected in the active sidebar tree.
    virtual QSet<QUrl> selectedFileURLs() const = 0;
    // Selects exactly these files in the active sidebar tree; files under no root are skipped.
    virtual void selectFileURLs(const QSet<QUrl> &fileURLs) = 0;
    // Renames a file through the active sidebar tree; its new URL, or none.
    virtual std::optional<QUrl> rename(const QUrl &fileURL, const QString &newName) = 0;
};

} // namespace Tessaryn
