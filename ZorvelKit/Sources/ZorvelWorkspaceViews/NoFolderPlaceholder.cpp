/*
 * Builds the centred prompt shown while no folder is open, and turns a button click or a drop into
 * root folders. Both routes end in the store's addRootToSpace with the tree's id: the button
 * through a folder dialog, a drop through the static drop(), which also hands files to the tree's
 * callback. The drag events share one flag, m_targeted, which paintEvent reads to tint the widget
 * while a usable drag is over it.
 */
#include "ZorvelWorkspaceViews/NoFolderPlaceholder.h"

#include "ZorvelWorkspaceViews/Plugins/EmptyAreaDropHandler.h"
#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"
#include "ZorvelWorkspace/WorkspaceStore.h"
#include "ZorvelWorkspaceViews/WorkspaceTree.h"

#include "Platform/SymbolIcons.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zorvel {

NoFolderPlaceholder::NoFolderPlaceholder(WorkspaceStore &store, WorkspaceTree &tree, QWidget *parent)
    : QWidget(parent), m_store(store), m_tree(tree)
{
    setAcceptDrops(true);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    // This stretch and the one added last share the spare height equally, which keeps the column
    // centred vertically.
    layout->addStretch();
    auto *symbol = new QLabel(this);
    symbol->setPixmap(Platform::SymbolIcons::icon(QStringLiteral("folder.badge.questionmark")).pixmap(32, 32));
    symbol->setEnabled(false);   // the tertiary style
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    auto *prompt = new QLabel(WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "No Folder Open")), this);
    prompt->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(prompt, 0, Qt::AlignHCenter);
    auto *open = new QPushButton(WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Open…")), this);
    connect(open, &QPushButton::clicked, this, &NoFolderPlaceholder::openFolder);
    layout->addWidget(open, 0, Qt::AlignHCenter);
    layout->addStretch();
}

bool NoFolderPlaceholder::drop(WorkspaceStore &store, WorkspaceTree &tree, const QList<QUrl> &urls)
{
    // Sorting comes before any change, so a drop with one bad path leaves both the store and the
    // open files as they were.
    const std::optional<EmptyAreaDropHandler::Split> sorted = EmptyAreaDropHandler::sort(urls);
    if (!sorted)
        return false;
    for (const QUrl &folder : sorted->folders)
        store.addRootToSpace(folder, tree.id());
    if (!sorted->files.isEmpty()) {
        if (const auto openFiles = tree.onOpenFiles())
            openFiles(sorted->files);
    }
    return true;
}

void NoFolderPlaceholder::openFolder()
{
    // Qt's own panel, as every panel of the application: a desktop's panel is no widget of
    // the application (another process, or a toolkit's window), which the guard every
    // question of the application has never sees.
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), QString(),
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // The dialog returns an empty string when it is cancelled.
    if (!folder.isEmpty())
        m_store.addRootToSpace(QUrl::fromLocalFile(folder), m_tree.id());
}

void NoFolderPlaceholder::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt sends no further move, leave or drop events for a drag that was not accepted here, so the
    // highlight must not be set before this check.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setTargeted(true);
}

void NoFolderPlaceholder::dragLeaveEvent(QDragLeaveEvent *) { setTargeted(false); }

void NoFolderPlaceholder::dropEvent(QDropEvent *event)
{
    // A drop is not followed by a leave event, so the highlight has to be cleared here too.
    setTargeted(false);
    if (drop(m_store, m_tree, event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void NoFolderPlaceholder::setTargeted(bool targeted)
{
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    update();
}

void NoFolderPlaceholder::paintEvent(QPaintEvent *)
{
    if (!m_targeted)
        return;
    // A parent paints before its children, so this 8 % tint lies behind the symbol, prompt and
    // button.
    QColor accent = palette().color(QPalette::Highlight);
    accent.setAlphaF(0.08);
    QPainter(this).fillRect(rect(), accent);
}

} // namespace Zorvel
