#include "Core/Editor/Document/DocumentManager.h"

#include "Core/Editor/Document/DocumentDefaults.h"
#include "Core/Editor/Document/DocumentServices.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Platform/AtomicFileWriter.h"
#include "Platform/FileSourceWatch.h"
#include "Platform/UserDefaults.h"
#include "ZorvelFiles/PathUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent>

namespace Tessaryn {
namespace {

// A file URL shows the file without its fragment; every other address shows none.
std::optional<QUrl> defaultFileURL(const QUrl &address)
{
    if (!address.isLocalFile())
        return std::nullopt;
    return address.adjusted(QUrl::RemoveFragment);
}

} // namespace

Zorvel::Broadcast<DocumentWrite> &DocumentManager::writes()
{
    static Zorvel::Broadcast<DocumentWrite> broadcast;
    return broadcast;
}

DocumentManager::DocumentManager(QObject *parent)
    : DocumentManager(Dependencies{}, parent)
{
}

DocumentManager::DocumentManager(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , fileURLForAddress(defaultFileURL)
    , readFile(DocumentText::readFile)
    , m_defaults(dependencies.defaults ? *dependencies.defaults : Platform::UserDefaults::standard())
    , m_versions(dependencies.versions ? *dependencies.versions : VersionStore::shared())
    , m_prompter(dependencies.prompter)
    , m_services(dependencies.services ? *dependencies.services : DocumentServices::none())
    , m_timings(dependencies.timings)
{
    m_autoSaveTimer.setSingleShot(true);
    m_autoSaveTimer.setInterval(m_timings.autoSaveMs);
    connect(&m_autoSaveTimer, &QTimer::timeout, this, [this] { autoSaveIfNeeded(); });

    QPointer<DocumentManager> self(this);
    m_unsubscribeWrite = writes().subscribe([self](const DocumentWrite &write) {
        if (self)
            self->handleWrite(write);
    });
}

DocumentManager::~DocumentManager()
{
    if (m_unsubscribeWrite)
        m_unsubscribeWrite();
    stopAccess();
}

DocumentPrompter &DocumentManager::prompter()
{
    return m_prompter ? *m_prompter : DocumentPrompter::applicationPrompter();
}

// --- Observed state --------------------------------------------------------------

void DocumentManager::setCurrentDocument(std::optional<MarkdownDocument> document, std::optional<quint64> editsIncluded)
{
    m_currentDocument = std::move(document);
    m_editsInCurrentDocument = editsIncluded.value_or(m_editCount);
    const bool has = m_currentDocument.has_value();
    if (has != m_hasDocument) {
        m_hasDocument = has;
        emit hasDocumentChanged();
    }
}

void DocumentManager::setDocumentURL(std::optional<QUrl> url)
{
    const bool changed = url != m_documentURL; // fragments count
    m_documentURL = std::move(url);
    if (changed)
        emit documentURLChanged();
}

void DocumentManager::setModified(bool modified)
{
    if (modified == m_isModified)
        return;
    m_isModified = modified;
    emit isModifiedChanged();
}

void DocumentManager::setDraftTitle(std::optional<QString> title)
{
    if (title == m_draftTitle)
        return;
    m_draftTitle = std::move(title);
    emit draftTitleChanged();
}

void DocumentManager::setShowExternalChangeAlert(bool show)
{
    if (show == m_showExternalChangeAlert)
        return;
    m_showExternalChangeAlert = show;
    emit showExternalChangeAlertChanged();
}

std::optional<QUrl> DocumentManager::fileURL() const
{
    if (!m_documentURL || !fileURLForAddress)
        return std::nullopt;
    return fileURLForAddress(*m_documentURL);
}

QString DocumentManager::documentName() const
{
    if (const std::optional<QUrl> file = fileURL()) {
        const QString path = file->toLocalFile();
        return Zorvel::PathUtils::deletingPathExtension(Zorvel::PathUtils::lastPathComponent(path)).toString();
    }
    if (m_draftTitle)
        return *m_draftTitle;
    return tr("Untitled");
}

void DocumentManager::showToast(const QString &title, const std::optional<QString> &detail)
{
    if (toastHandler)
        toastHandler(title, detail);
}

// --- Opening and loading -------------------------------------------------------------

void DocumentManager::openDocument(const QUrl &url, ErrorCompletion done)
{
    if (!done)
        done = [](std::optional<DocumentError>) {};
    const std::optional<QUrl> mapped = fileURLForAddress ? fileURLForAddress(url) : std::nullopt;
    const std::optional<QUrl> current = fileURL();
    if (m_hasDocument && mapped && current && *mapped == *current) {
        // Only the position within the same file changes.
        ++m_documentGeneration;
        if (!m_watch)
            startWatchingFile(mapped->toLocalFile());
        setDocumentURL(url);
        setReadOnly(false);
        if (url.hasFragment() && scrollHandler)
            scrollHandler(url.fragment(QUrl::FullyDecoded));
        done(std::nullopt);
        return;
    }
    QPointer<DocumentManager> self(this);
    saveOrPrompt([self, url, done](bool proceed) {
        if (!self)
            return;
        if (!proceed) {
            done(DocumentError::make(DocumentError::Code::userCancelled));
            return;
        }
        self->loadDocument(url, done);
    });
}

void DocumentManager::loadDocument(const QUrl &url, ErrorCompletion done)
{
    if (!done)
        done = [](std::optional<DocumentError>) {};
    const std::optional<QString> fragment = url.hasFragment() ? std::optional<QString>(url.fragment(QUrl::FullyDecoded)) : std::nullopt;
    const std::optional<QUrl> file = fileURLForAddress ? fileURLForAddress(url) : std::nullopt;
    if (!file) {
        done(DocumentError::make(DocumentError::Code::fileReadUnsupportedScheme));
        return;
    }
    const QString path = file->toLocalFile();
    stopWatchingFile();
    startAccess(path);
    const qint64 token = ++m_documentGeneration;

    auto read = readFile;
    QtConcurrent::run([read, path] {
        // A save killed mid-write may have left its hidden temporary file beside the document.
        Platform::AtomicFileWriter::removeStaleTemporaries(path);
        return read(path);
    })
        .then(this, [this, url, path, fragment, token, done](const DocumentText::ReadResult &result) {
            if (result.error) {
                reportFailedRead(path, *result.error);
                done(result.error);
                return;
            }
            if (m_documentGeneration != token) {
                done(std::nullopt); // another open, load, draft, close or reload won
                return;
            }
            const std::optional<QString> text = DocumentText::decode(result.data);
            if (!text) {
                showToast(tr("Can’t open “%1”").arg(QFileInfo(path).fileName()), tr("This file isn’t text."));
                done(DocumentError::make(DocumentError::Code::fileReadCorruptFile, tr("This file isn’t text.")));
                return;
            }
            adoptFileText(*text);
            setDocumentURL(url);
            m_fileMissing = false;
            setReadOnly(false);
            startWatchingFile(path);
            if (setMarkdownHandler)
                setMarkdownHandler(*text, path, fragment.value_or(QStringLiteral("top")));
            done(std::nullopt);
        });
}

void DocumentManager::adoptFileText(const QString &text)
{
    // Anything begun against the text shown so far is stale from here on.
    ++m_documentGeneration;
    setCurrentDocument(MarkdownDocument{text});
    m_lastSavedText = text;
    setModified(false);
}

void DocumentManager::reportFailedRead(const QString &path, const DocumentError &error)
{
    const QString name = QFileInfo(path).fileName();
    if (error.code != DocumentError::Code::fileReadNoSuchFile) {
        showToast(tr("Can’t open “%1”").arg(name), error.description);
        return;
    }
    // An atomic save by another program removes the file for a moment: speak only
    // when it is still gone a little later and the tab still wants it.
    const qint64 generation = m_documentGeneration;
    QPointer<DocumentManager> self(this);
    DocumentServices *services = &m_services;
    QTimer::singleShot(m_timings.missingFileRecheckMs, QCoreApplication::instance(), [self, services, path, name, generation] {
        if (QFileInfo::exists(path))
            return;
        if (self && self->m_documentGeneration == generation)
            self->showToast(tr("“%1” no longer exists").arg(name));
        const std::optional<QString> bookmarked = services->resolvedBookmarkPath(path);
        if (!bookmarked || *bookmarked == path)
            services->fileDidDelete(path);
    });
}

void DocumentManager::newDocument(const QUrl &url)
{
    stopWatchingFile();
    stopAccess();
    const QString initial = DocumentDefaults::prefillHeading(m_defaults) ? QStringLiteral("# \n") : QString();
    setCurrentDocument(MarkdownDocument{initial});
    m_lastSavedText.reset();
    setDocumentURL(url);
    setModified(false);
    setDraftTitle(std::nullopt);
    m_fileMissing = false;
    ++m_documentGeneration;
    setReadOnly(false);
    if (setMarkdownHandler)
        setMarkdownHandler(initial, QString(), std::nullopt);
}

void DocumentManager::closeDocument()
{
    if (m_isModified && !m_isReadOnly)
        return; // unsaved changes are never dropped this way
    stopWatchingFile();
    stopAccess();
    ++m_documentGeneration;
    setCurrentDocument(std::nullopt);
    m_lastSavedText.reset();
    setDocumentURL(std::nullopt);
    setDraftTitle(std::nullopt);
    m_fileMissing = false;
}

void DocumentManager::setReadOnly(bool readOnly)
{
    if (readOnly != m_isReadOnly) {
        m_isReadOnly = readOnly;
        emit isReadOnlyChanged();
    }
    if (setReadOnlyHandler)
        setReadOnlyHandler(readOnly);
}

void DocumentManager::updateDraftTitle(const QList<std::pair<int, QString>> &headings)
{
    if (!m_hasDocument || fileURL() || !DocumentDefaults::prefillHeading(m_defaults))
        return;
    for (const auto &[level, text] : headings) {
        if (level == 1 && !text.isEmpty()) {
            setDraftTitle(text);
            return;
        }
    }
    setDraftTitle(std::nullopt);
}

void DocumentManager::startAccess(const QString &path)
{
    stopAccess();
    const std::optional<QString> resolved = m_services.resolvedBookmarkPath(path);
    if (!resolved)
        return;
    // Linux has no sandbox scope to enter; holding the resolved path keeps the
    // bookkeeping balanced and renews a stale bookmark.
    m_accessedPath = resolved;
    m_services.refreshBookmarkIfStale(path);
}

void DocumentManager::stopAccess()
{
    m_accessedPath.reset();
}

} // namespace Tessaryn
