#include "Features/Versions/VersionBrowserWindow.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Document/DocumentText.h"
#include "Core/Editor/Document/NoteDoor.h"
#include "Core/Editor/Document/VersionStore.h"
#include "Core/Models/HexColor.h"
#include "Core/Theme/ActiveTheme.h"
#include "Core/Theme/ThemeManager.h"
#include "Features/ApplicationKeys.h"
#include "Features/Versions/VersionPaneEditor.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "UI/Theme/ThemedWindowPalette.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace Tessaryn {

namespace {
struct Listing {
    QList<Platform::FileVersion> versions; // newest first
    QString currentText;
};

// A file that cannot be read, or whose bytes are not UTF-8, shows as an empty text.
QString readText(const QString &path)
{
    return DocumentText::readText(path).value_or(QString());
}

QWidget *titled(const QString &title, QLabel **label, QWidget *content, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *heading = new QLabel(title, box);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    // As tall without a title as with one: the title set later moves no page.
    heading->setMinimumHeight(QFontMetrics(font).height());
    layout->addWidget(heading);
    layout->addWidget(content, 1);
    if (label)
        *label = heading;
    return box;
}
} // namespace

VersionBrowserWindow::VersionBrowserWindow(DocumentManager &document, QString filePath, VersionStore &store,
                                           const std::optional<Theme> &theme, QWidget *parent, SparePage sparePage)
    : QWidget(parent, Qt::Window)
    , m_filePath(std::move(filePath))
    , m_store(store)
    , m_theme(theme)
    , m_sparePage(std::move(sparePage))
{
    setWindowTitle(document.documentName());
    setAttribute(Qt::WA_DeleteOnClose);
    // The theme's text and field colours with its background: titles, dates and buttons
    // stay readable on a dark one.
    setAutoFillBackground(true);
    m_palette = new ThemedWindowPalette(this, [this](const QPalette &) -> std::optional<ThemedWindowPalette::Colours> {
        const std::optional<QColor> background = m_theme ? colorFromHex(m_theme->value(QStringLiteral("--bg-color"))) : std::nullopt;
        if (!background)
            return std::nullopt;
        return ThemedWindowPalette::Colours{EditorTheme{{}, {}, false, *m_theme}, *background};
    });

    // The panes' pages are made once the window is painted (see startPages).
    auto *currentHost = new QWidget(this);
    auto *versionHost = new QWidget(this);
    const QUrl fileURL = QUrl::fromLocalFile(m_filePath);
    m_versionPane = new VersionPaneEditor(QString(), std::nullopt, theme, fileURL, versionHost, this);
    m_currentPane = new VersionPaneEditor(QString(), std::nullopt, theme, fileURL, currentHost, this);
    connect(m_versionPane, &VersionPaneEditor::shown, this, &VersionBrowserWindow::loadCurrentPage);

    auto *layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setFixedWidth(200);
    layout->addWidget(titled(tr("Versions"), nullptr, m_list, this));

    auto *right = new QVBoxLayout;
    auto *panes = m_panes = new QSplitter(Qt::Horizontal, this);
    panes->addWidget(titled(tr("Current Document"), nullptr, currentHost, panes));
    panes->addWidget(titled(QString(), &m_versionTitle, versionHost, panes));
    right->addWidget(panes, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *done = new QPushButton(tr("Done"), this);
    m_restore = new QPushButton(tr("Restore"), this);
    m_restore->setEnabled(false);
    m_restore->setDefault(true);
    buttons->addWidget(done);
    buttons->addWidget(m_restore);
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    connect(done, &QPushButton::clicked, this, &QWidget::close);
    connect(new ApplicationKeys(this), &ApplicationKeys::triggered, this, &VersionBrowserWindow::applicationCommandRequested);
    connect(m_restore, &QPushButton::clicked, this, &VersionBrowserWindow::restoreSelected);
    connect(m_list, &QListWidget::currentRowChanged, this, &VersionBrowserWindow::showVersion);
    resize(1120, 760);
    followDocument(document);
    reload();
}

VersionBrowserWindow::~VersionBrowserWindow() = default;

void VersionBrowserWindow::setTheme(const std::optional<Theme> &theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    m_palette->refresh();
    m_currentPane->setTheme(theme);
    m_versionPane->setTheme(theme);
}

void VersionBrowserWindow::followTheme(ThemeManager &themes)
{
    auto *active = new ActiveTheme(&themes, this);
    const auto show = [this, active] { setTheme(active->theme().pageVariables()); };
    connect(active, &ActiveTheme::changed, this, show);
    show();
}

void VersionBrowserWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Two equal halves, laid out before any page is there: a page arriving later
    // changes no pane's size (each resize has the engine draw its page anew).
    if (!m_pagesStarting) {
        const int half = m_panes->width() / 2;
        m_panes->setSizes({half, m_panes->width() - half});
    }
}

void VersionBrowserWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VersionBrowserWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Making and loading a page holds this thread for a while: the pages start on
    // the turn after the window has been painted with its list (read in moments), so
    // both are seen at once.
    if (m_pagesStarting || !m_loaded)
        return;
    m_pagesStarting = true;
    QMetaObject::invokeMethod(this, &VersionBrowserWindow::startPages, Qt::QueuedConnection);
}

void VersionBrowserWindow::startPages()
{
    m_pagesStarted = true;
    // The chosen version is what the window is opened for: its page comes first,
    // and the current text's page once the version's page has painted its text (a
    // page starting meanwhile slows the other one down). A spare page that is already
    // loaded shows the version soonest.
    if (Markloom::MarkloomWebView *spare = m_sparePage ? m_sparePage() : nullptr)
        m_versionPane->adoptPage(spare);
    else
        m_versionPane->loadPage();
    if (m_loaded && m_versions.isEmpty())
        loadCurrentPage(); // no version to show first
}

void VersionBrowserWindow::loadCurrentPage()
{
    if (m_pagesStarted)
        m_currentPane->loadPage();
}

void VersionBrowserWindow::reload()
{
    const QString path = m_filePath;
    VersionStore *store = &m_store;
    // The listing and the reads run off the GUI thread; a window closed meanwhile
    // drops the answer.
    m_listing.start(this, [path, store] {
        Listing listing{store->versions(path), readText(path)};
        std::sort(listing.versions.begin(), listing.versions.end(), [](const auto &a, const auto &b) {
            return a.modificationDate > b.modificationDate;
        });
        return listing;
    }, [this](const Listing &listing) {
        m_currentText = listing.currentText;
        m_versions = listing.versions;
        m_currentPane->setContent(m_currentText, std::nullopt);
        const QLocale locale;
        m_list->clear();
        for (const auto &version : m_versions)
            m_list->addItem(locale.toString(version.modificationDate.toLocalTime(), QLocale::ShortFormat));
        m_loaded = true;
        if (!m_pagesStarting)
            update(); // painted with the list, the pages start
        if (!m_versions.isEmpty()) {
            m_list->setCurrentRow(0);
        } else {
            showVersion(-1);
            loadCurrentPage(); // no version to show first
        }
        emit loaded();
    });
}

void VersionBrowserWindow::browseAgain(DocumentManager &document)
{
    followDocument(document);
    reload();
}

void VersionBrowserWindow::followDocument(DocumentManager &document)
{
    disconnect(m_documentMoves);
    m_document = &document;
    // The versions stay with a renamed or moved file: so does the window, and a
    // restore goes to the file where it is now.
    m_documentMoves = connect(&document, &DocumentManager::fileMoved, this, [this](const QString &from, const QString &to) {
        if (from != m_filePath)
            return;
        m_filePath = to;
        if (m_document)
            setWindowTitle(m_document->documentName());
        emit filePathChanged(from, to);
    });
}

bool VersionBrowserWindow::documentShowsFile() const
{
    return m_document && m_document->fileURL() == QUrl::fromLocalFile(m_filePath);
}

void VersionBrowserWindow::showVersion(int row)
{
    m_restore->setEnabled(row >= 0 && row < m_versions.size());
    if (row < 0 || row >= m_versions.size()) {
        m_versionRead.invalidate();
        m_versionTitle->setText(tr("No Earlier Versions"));
        m_versionPane->setContent(QString(), std::nullopt);
        return;
    }
    const Platform::FileVersion version = m_versions.at(row);
    m_versionTitle->setText(m_list->item(row)->text());
    const QString stored = version.storedPath;
    // Only the version chosen last is shown.
    m_versionRead.start(this, [stored] { return readText(stored); },
                        [this](const QString &text) { m_versionPane->setContent(text, m_currentText); });
}

void VersionBrowserWindow::restoreSelected()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_versions.size())
        return;
    m_restore->setEnabled(false);
    // The window then closes like the system's browser after a restore.
    const auto finished = [self = QPointer<VersionBrowserWindow>(this)] {
        if (!self)
            return;
        emit self->restored();
        self->close();
    };
    if (documentShowsFile()) {
        // The document keeps the current text as a version and replaces it. The window
        // closes at once: what is typed from now on is for the note, and waits there for
        // the restored text.
        m_document->restoreVersion(m_versions.at(row), finished);
        close();
        return;
    }
    // The tab has moved on to another file: the browsed file is restored on its own, and
    // every tab that shows it follows it as a save made here. A file that is no longer there
    // is not made again.
    if (!NoteDoor::restoreWithoutANote(m_store, m_filePath, m_versions.at(row))) {
        QMessageBox::warning(this, windowTitle(), tr("Couldn’t restore that version"));
        m_restore->setEnabled(true);
        return;
    }
    finished();
}

} // namespace Tessaryn
