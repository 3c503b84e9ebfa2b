/*
 * Builds a window for one document around a DocumentManager and a web view context. The
 * constructor fills the context with plugins, makes the central web view from it, connects the
 * document's signals and then opens the file or starts a draft. The title and the modified mark
 * are read from the document again on its signals, so the window holds no copy of them. Closing
 * takes two passes: the first is refused while the document settles its unsaved changes, the
 * second goes through.
 */
#include "App/EditorWindow.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Document/DocumentPlugin.h"
#include "Core/Models/DraftAddress.h"
#include "Core/Editor/Export/ExportPlugin.h"
#include "Markloom/Settings/SettingsSyncPlugin.h"
#include "UI/Editor/ContextMenu/ContextMenuPlugin.h"
#include "UI/Editor/EditorWebViewProviderPlugin.h"
#include "UI/Editor/Export/ExportActions.h"
#include "UI/Editor/MarkdownWebView.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenuBar>
#include <QStatusBar>

namespace Tessaryn {

EditorWindow::EditorWindow(const QString &filePath, QWidget *parent)
    : QMainWindow(parent)
    , m_document(std::make_shared<DocumentManager>())
{
    resize(1000, 760);
    m_context.install(std::make_shared<Markloom::SettingsSyncPlugin>());
    m_context.install(std::make_shared<DocumentPlugin>(m_document));
    m_context.install(std::make_shared<ContextMenuPlugin>());
    // The export plugin reaches the document through a weak pointer, so its callback does not keep
    // the document alive. The URL is read at each call rather than captured here; once the
    // document is gone the answer is nullopt.
    std::weak_ptr<DocumentManager> document = m_document;
    m_export = std::make_shared<ExportPlugin>([document]() -> std::optional<QUrl> {
        const std::shared_ptr<DocumentManager> manager = document.lock();
        return manager ? manager->fileURL() : std::nullopt;
    });
    m_context.install(m_export);
    m_context.install(std::make_shared<EditorWebViewProviderPlugin>()); // the web view's maker comes last
    setCentralWidget(MarkdownWebView(&m_context, std::nullopt, nullptr).makeWidget());

    // A toast becomes a status bar message for 4000 ms. Title "A" with detail "b" reads "A: b";
    // without a detail the title stands alone.
    m_document->toastHandler = [this](const QString &title, const std::optional<QString> &detail) {
        statusBar()->showMessage(detail ? title + QStringLiteral(": ") + *detail : title, 4000);
    };
    connect(m_document.get(), &DocumentManager::documentURLChanged, this, &EditorWindow::updateTitle);
    connect(m_document.get(), &DocumentManager::isModifiedChanged, this, &EditorWindow::updateTitle);
    // Another program changed the file and the policy says to ask: ask once the
    // current event is done.
    connect(m_document.get(), &DocumentManager::showExternalChangeAlertChanged, this, [this] {
        // The signal says that the flag changed, not to what, so the value is read here: a change
        // to false asks nothing.
        if (m_document->showExternalChangeAlert())
            QMetaObject::invokeMethod(m_document.get(), &DocumentManager::presentExternalChangeQuestion, Qt::QueuedConnection);
    });

    QMenu *fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(tr("&Save"), QKeySequence::Save, this, [this] { m_document->saveOrShowPanel(); });
    fileMenu->addAction(tr("Save &As…"), QKeySequence::SaveAs, this, [this] { m_document->saveAs(); });
    fileMenu->addSeparator();
    fileMenu->addAction(ExportActions::title(ExportFiles::Kind::html), this, [this] { ExportActions::exportHTML(m_export.get(), this); });
    fileMenu->addAction(ExportActions::title(ExportFiles::Kind::pdf), this, [this] { ExportActions::exportPDF(m_export.get(), this); });
    fileMenu->addAction(tr("Copy as Rich Text"), this, [this] { ExportActions::copyAsRichText(m_export.get()); });
    fileMenu->addSeparator();
    fileMenu->addAction(QStringLiteral("&Close"), QKeySequence::Close, this, &QWidget::close);

    if (filePath.isEmpty()) {
        m_document->newDocument(draftTabURL());
    } else {
        // A file that cannot be read is reported by the document model as a toast.
        m_document->openDocument(QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()));
    }
    // Gives the window its title even when opening emitted neither of the signals connected above.
    updateTitle();
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::updateTitle()
{
    // "[*]" is where the title shows that the document has unsaved changes.
    setWindowTitle(m_document->documentName() + QStringLiteral("[*]"));
    // This is what makes the "[*]" in the title visible or hidden, so the placeholder has to be in
    // the title set above.
    setWindowModified(m_document->isModified());
    setWindowFilePath(m_document->fileURL() ? m_document->fileURL()->toLocalFile() : QString());
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    if (m_closeConfirmed) {
        event->accept();
        return;
    }
    // The save question is answered asynchronously; the window closes once it
    // says the document may go.
    event->ignore();
    m_document->promptToSaveIfNeeded([this](bool mayClose) {
        if (!mayClose)
            return;
        // Set before close(), which runs closeEvent again: that second pass finds the flag and
        // accepts instead of asking once more.
        m_closeConfirmed = true;
        close();
    });
}

} // namespace Tessaryn
