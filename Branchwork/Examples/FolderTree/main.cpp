// Shows the tree of a folder (the first argument, else the home folder) in a
// Branchwork list. F2 or the context menu renames a row in place; rows drag
// out as file URLs, and files dropped onto a folder row move into it.

#include "Branchwork/ZKListView.h"
#include "ZorvelFiles/FileTree/DiskOperations.h"
#include "ZorvelFiles/PathUtils.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QtConcurrent>

using namespace Branchwork;

namespace {

struct FileItem {
    QString path;
    bool isFolder = false;
    QList<FileItem> children;

    QString id() const { return path; }
    QString name() const { return QFileInfo(path).fileName(); }
    // An empty folder returns a present but empty list and so stays a container, while a file
    // returns nothing and becomes a leaf. A folder whose contents scan() did not read looks the
    // same as an empty one.
    std::optional<QList<FileItem>> listChildren() const
    {
        return isFolder ? std::optional<QList<FileItem>>(children) : std::nullopt;
    }
    // A moved folder takes its contents along: their paths change with it.
    static std::optional<QString> remapDescendant(const std::optional<QString> &id, const QHash<QString, QString> &moves)
    {
        // The added slash stops a sibling from matching: with /a/b moved to /x/b, /a/bc is left
        // alone, while /a/b/c.txt becomes /x/b plus /c.txt. An absent id ends the loop at once.
        for (auto it = moves.cbegin(); id && it != moves.cend(); ++it) {
            if (id->startsWith(it.key() + QLatin1Char('/')))
                return it.value() + id->mid(it.key().size());
        }
        return std::nullopt;
    }
    friend bool operator==(const FileItem &, const FileItem &) = default;
};

// Folders first, then by name; at most `budget` entries in all, so a huge
// folder still opens quickly.
QList<FileItem> scan(const QString &folder, int depth, int &budget)
{
    QList<FileItem> items;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        // The budget is one counter shared by the whole recursion, so the contents of an earlier
        // folder use it up before later siblings are reached. With 1 left, one more entry is taken
        // and the next one stops the loop.
        if (budget-- <= 0)
            break;
        // A link to a folder counts as a leaf, so the recursion cannot run in circles through
        // links.
        FileItem item{entry.absoluteFilePath(), entry.isDir() && !entry.isSymLink(), {}};
        // A depth of 6 at the root lists seven levels; folders on the seventh get no children.
        if (item.isFolder && depth > 0)
            item.children = scan(item.path, depth - 1, budget);
        items.append(item);
    }
    return items;
}

class FolderTreeWindow : public QMainWindow {
public:
    explicit FolderTreeWindow(const QString &root) : m_root(root)
    {
        setWindowTitle(QFileInfo(root).fileName());
        resize(420, 640);
        // No scan has run yet, so the list starts with an empty section and fills when the first
        // result arrives.
        m_list = new ZKListView<FileItem>(makeList(), this);
        setCentralWidget(m_list->view());
        auto *rename = new QShortcut(QKeySequence(Qt::Key_F2), m_list->view());
        connect(rename, &QShortcut::activated, this, [this] {
            if (m_selection.size() == 1)
                beginRename(*m_selection.cbegin());
        });
        // Connected before the first rescan() so that its end cannot be missed. The slot runs on
        // the window's thread, and the worker never touches m_items.
        connect(&m_scan, &QFutureWatcher<QList<FileItem>>::finished, this, [this] {
            m_items = m_scan.result();
            refresh();
        });
        rescan();
    }

private:
    // Items and rename text are copied into the list value, so changes to them show only after
    // refresh(). The selection and m_renaming are bound by reference: the list reads and writes
    // the members themselves.
    ZKList<FileItem> makeList()
    {
        return ZKList<FileItem>::builder()
            .sections({ZKSection<FileItem>(QFileInfo(m_root).fileName(), m_items)})
            .selection(ZKBinding<QSet<QString>>::to(m_selection))
            .style(ZKListStyle::sidebar())
            .flat(false)
            .rowView([this](const FileItem &item) { return rowView(item); })
            .build()
            .controller(&m_controller)
            .dragAndDrop(
                ZKOutlineView::DropFeedbackStyle::regular,
                [](const FileItem &item) {
                    auto writer = std::make_shared<PasteboardItem>();
                    writer->urls = {QUrl::fromLocalFile(item.path)};
                    return writer;
                },
                [this](const QList<QUrl> &urls, const std::optional<FileItem> &target, const std::optional<AnyHashable> &, int) {
                    // The child index is ignored, so a drop between a folder's rows counts as a
                    // drop into that folder. A drop on the section has no target item, and
                    // canMove() refuses it.
                    return canMove(urls, target) ? DragOperations(DragOperation::move) : DragOperations(DragOperation::none);
                },
                [this](const QList<QUrl> &urls, const std::optional<FileItem> &target, const std::optional<AnyHashable> &, int) {
                    return move(urls, target);
                })
            .inlineEdit(ZKBinding<std::optional<QString>>::to(m_renaming), m_renameText, m_renameRange,
                        [this](const QString &path, const QString &text) { finishRename(path, text); },
                        [this](const QString &path, const QString &text) { finishRename(path, text); },
                        [this](const QString &) { endRename(); });
    }

    ZKRowView rowView(const FileItem &item)
    {
        ZKRowView row;
        row.title = item.name();
        row.icon = m_icons.icon(QFileInfo(item.path));
        row.makeInlineEditor = [](QWidget *parent, ZKInlineEditState &state) -> QWidget * {
            auto *field = new QLineEdit(state.editingText(), parent);
            if (const auto range = state.editingSelectRange())
                field->setSelection(int(range->location), int(range->length));
            // The id is kept from the moment the editor is made, so its outcome is reported for
            // this row even if the state later names another one. The callbacks are read only when
            // a key is pressed and are therefore the current ones.
            const std::optional<AnyHashable> id = state.editingItemId();
            QObject::connect(field, &QLineEdit::returnPressed, field, [field, &state, id] {
                if (id && state.editingOnSubmit())
                    state.editingOnSubmit()(*id, field->text());
            });
            // The widget context limits Escape to the time when the field itself has the focus.
            auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), field, nullptr, nullptr, Qt::WidgetShortcut);
            QObject::connect(escape, &QShortcut::activated, field, [&state, id] {
                if (id && state.editingOnCancel())
                    state.editingOnCancel()(*id);
            });
            // Queued, so the focus is set only after this function has returned the field to its
            // caller.
            QMetaObject::invokeMethod(field, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
            return field;
        };
        const QString path = item.path;
        return zkListContextMenu(row, [this, path](QMenu &menu) {
            menu.addAction(QObject::tr("Rename"), this, [this, path] { beginRename(path); });
        });
    }

    void beginRename(const QString &path)
    {
        const QString name = QFileInfo(path).fileName();
        // Preselects the name without its last suffix: notes.txt has its dot at 5, giving the
        // range 0 to 5. A folder (-1) or a name like .bashrc (0) is selected whole.
        const qsizetype dot = QFileInfo(path).isDir() ? -1 : name.lastIndexOf(QLatin1Char('.'));
        m_renameText = name;
        m_renameRange = ZKTextRange{0, dot > 0 ? dot : name.size()};
        m_renaming = path;
        refresh();
    }

    void finishRename(const QString &path, const QString &text)
    {
        const QString name = text.trimmed();
        if (name != QFileInfo(path).fileName()) {
            const QString target = QFileInfo(path).absolutePath() + QLatin1Char('/') + name;
            // The name check comes first, so a name that fails it never reaches the disk.
            if (!Zorvel::PathUtils::isSinglePathComponent(name) || !Zorvel::DiskOperations::moveItem(path, target)) {
                QMessageBox::warning(this, tr("Rename"), tr("“%1” could not be renamed to “%2”.").arg(QFileInfo(path).fileName(), name));
            } else {
                // Announced before rescan(), because the move waits for the next update with
                // changed data. The refresh in endRename() still carries the old items.
                m_controller.moveItems(QHash<QString, QString>{{path, target}}, false);
                m_selection = {target};
            }
        }
        // Reached after success, failure and an unchanged name alike, so the editor closes in each
        // case.
        endRename();
        rescan();
    }

    void endRename()
    {
        m_renaming.reset();
        refresh();
    }

    bool canMove(const QList<QUrl> &urls, const std::optional<FileItem> &target) const
    {
        if (!target || !target->isFolder)
            return false;
        for (const QUrl &url : urls) {
            const QString source = url.toLocalFile();
            // Refuses URLs that are not local, a folder dropped on itself or below itself (/a into
            // /a/b), and items already in the target. One such URL refuses the whole drop.
            if (source.isEmpty() || source == target->path || target->path.startsWith(source + QLatin1Char('/'))
                || QFileInfo(source).absolutePath() == target->path)
                return false;
        }
        return true;
    }

    bool move(const QList<QUrl> &urls, const std::optional<FileItem> &target)
    {
        if (!canMove(urls, target))
            return false;
        QHash<QString, QString> moves;
        for (const QUrl &url : urls) {
            const QString source = url.toLocalFile();
            const QString destination = target->path + QLatin1Char('/') + QFileInfo(source).fileName();
            // Only moves that succeeded are recorded, so items that stayed keep their identifiers.
            // One success is enough for the drop to count as done.
            if (Zorvel::DiskOperations::moveItem(source, destination))
                moves.insert(source, destination);
        }
        m_controller.moveItems(moves, true);
        rescan();
        return !moves.isEmpty();
    }

    void rescan()
    {
        const QString root = m_root;
        // The worker gets its own copy of the root and its own budget. The watcher follows just
        // the newest future, so the result of an older scan still running is not shown.
        m_scan.setFuture(QtConcurrent::run([root] {
            int budget = 20000;
            return scan(root, 6, budget);
        }));
    }

    void refresh() { m_list->update(makeList()); }

    QString m_root;
    // The result of the last finished scan; it stays on show while a new one runs.
    QList<FileItem> m_items;
    QSet<QString> m_selection;
    // The path of the row being renamed; absent when no edit is open.
    std::optional<QString> m_renaming;
    QString m_renameText;
    std::optional<ZKTextRange> m_renameRange;
    ZKListController m_controller;
    QFileIconProvider m_icons;
    QFutureWatcher<QList<FileItem>> m_scan;
    ZKListView<FileItem> *m_list = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The canonical path is empty for a path that does not exist, so the check below catches that
    // case too.
    const QString root = QFileInfo(arguments.size() > 1 ? arguments.at(1) : QDir::homePath()).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        qCritical("Not a folder: %s", qPrintable(arguments.value(1)));
        return 1;
    }
    FolderTreeWindow window(root);
    window.show();
    return app.exec();
}
