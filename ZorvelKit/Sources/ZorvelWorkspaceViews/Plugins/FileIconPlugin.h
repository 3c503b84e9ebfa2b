#pragma once

#include "ZorvelWorkspace/Plugins/FileSectionInfo.h"
#include "ZorvelWorkspace/Plugins/Icon/DisplayIcon.h"
#include "ZorvelWorkspace/Plugins/Icon/FileIconStyle.h"

#include "ZorvelFiles/FileTree/FileTree.h"
#include "ZorvelKit/TreeContext.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QVariant>

#include <memory>
#include <optional>

namespace Zorvel {

// Gives a workspace sidebar's rows and root section headers their icons. The
// custom icons stored with the items are read when the tree kit first builds
// a row or root section, in one background task per burst of rows, and handed
// to the file tree; items without one get the icon the user's icon style
// gives. Offers "Change Icon…" and "Remove Icon", holds the rows whose icon
// picker is open, and sets and removes icons: attribute first, off the GUI
// thread, then the tree. A write the file system refuses is logged and leaves
// the shown icon as it was. GUI thread only; background work is serialised.
class FileIconPlugin : public QObject,
                       public TreePlugin<FileRow>,
                       public MenuContributor<FileRow>,
                       public std::enable_shared_from_this<FileIconPlugin> {
    Q_OBJECT
public:
    // The owner keeps the tree; once it is gone the plugin does (almost) nothing.
    explicit FileIconPlugin(FileTree *fileTree);
    // Waits for attribute work already running.
    ~FileIconPlugin() override;

    void install(TreeContext<FileRow> &context) override;
    QList<TreeMenuItem> contributeMenuItems(const MenuTarget<FileRow> &target, const QList<FileRow> &selection) override;

    FileIconStyle iconStyle() const { return FileIconStyles::current(); }
    DisplayIcon displayIcon(const FileRow &row) const;
    std::optional<DisplayIcon> displayIcon(const std::optional<FileSectionInfo> &info) const;

    void setIcon(const QString &icon, EntryID entry);
    void removeIcon(EntryID entry);
    void setRootIcon(const QString &icon, const QString &rootPath);
    void removeRootIcon(const QString &rootPath);
    std::optional<QString> rootIcon(const QString &rootPath) const;

    // The row, or the root section (its id), whose icon picker is open.
    const std::optional<FileRowID> &pickerTarget() const { return m_pickerTarget; }
    void setPickerTarget(const std::optional<FileRowID> &target);
    // Invalid: none.
    const QVariant &sectionPickerTarget() const { return m_sectionPickerTarget; }
    void setSectionPickerTarget(const QVariant &target);

    // Icons the file manager would show, fetched for rows that appeared in the `fileIcons` style.
    const QHash<EntryID, QIcon> &fileManagerIcons() const { return m_fileManagerIcons; }

    // Queue an item or a root section for an attribute read; the tree kit's
    // appearance events call these.
    void scheduleIconLoad(const FileRow &row);
    void scheduleRootIconLoad(const QVariant &sectionID);

signals:
    void pickerTargetChanged();
    void sectionPickerTargetChanged();
    // One per image stored into `fileManagerIcons`.
    void fileManagerIconsChanged(Zorvel::EntryID entry);

private:
    void performIconLoad();
    void performRootIconLoad();
    void cacheFileManagerIcons(const QList<std::pair<EntryID, QStringList>> &icons);
    static std::optional<QString> knownSymbol(const FileRow &row);
    static QIcon typeIcon(const FileRow &row);

    QPointer<FileTree> m_fileTree;
    std::optional<FileRowID> m_pickerTarget;
    QVariant m_sectionPickerTarget;
    QHash<EntryID, QIcon> m_fileManagerIcons;
    QList<FileRow> m_pendingLoads;
    bool m_loadScheduled = false;
    QStringList m_pendingRootLoads;
    bool m_rootLoadScheduled = false;
    // One thread: reads and writes of the attributes reach the disk in the order asked.
    QThreadPool m_attributeWork;
};

} // namespace Zorvel
