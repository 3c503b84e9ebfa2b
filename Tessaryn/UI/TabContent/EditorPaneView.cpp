#include "UI/TabContent/EditorPaneView.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Document/DocumentPlugin.h"
#include "Core/Models/AppNotifications.h"
#include "Core/Settings/AppSettings.h"
#include "Core/TabContent/PaneColors.h"
#include "Core/Theme/ThemeManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "UI/TabContent/ContentActivityWatcher.h"
#include "UI/TabContent/DocumentFailureNotice.h"
#include "UI/TabContent/EditorViewWrapper.h"
#include "UI/TabContent/NoteKeyboard.h"
#include "UI/TabContent/NoticeBar.h"

#include "Markloom/ScriptHost.h"
#include "Markloom/WebViewBridge.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/PageLaunchTrace.h"
#include "Platform/LaunchTrace.h"
#include "PlatformViews/KeyboardOwner.h"

#include <QVBoxLayout>

namespace Tessaryn {
namespace {

// Shows the notice in its strip above the pane's text (made the first time, at `index` of
// the pane's layout, named for what it tells), or hides the strip.
void showNotice(QWidget &pane, NoticeBar *&bar, const char *name, int index, const std::optional<DocumentManager::Notice> &notice)
{
    if (notice && !bar) {
        bar = new NoticeBar(&pane);
        bar->setObjectName(QLatin1String(name));
        static_cast<QVBoxLayout *>(pane.layout())->insertWidget(index, bar);
    }
    if (notice)
        bar->setTexts(notice->title, notice->detail);
    if (bar)
        bar->setVisible(notice.has_value());
}

} // namespace

EditorPaneView::EditorPaneView(const QString &tabKey, WorkspaceState *workspaceState, Markloom::WebViewContext *context,
                               std::shared_ptr<DocumentManager> documentManager, ThemeManager *themes,
                               std::weak_ptr<Panorel::PanorelLeafCacheHandle> leafCache,
                               std::function<std::optional<QUrl>()> tabAddress, QWidget *parent)
    : QWidget(parent)
    , m_tabKey(tabKey)
    , m_workspaceState(workspaceState)
    , m_context(context)
    , m_documentManager(std::move(documentManager))
    , m_themes(themes)
    , m_leafCache(std::move(leafCache))
    , m_activity(new ContentActivityWatcher(this))
    , m_keyboard(nullptr)
{
    setAutoFillBackground(true);
    // Tab reaches the note here, also while its text cannot take the keyboard: the pane
    // then keeps what is typed, and once the text can, hands the focus on to it (NoteKeyboard).
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    if (!tabAddress) {
        std::weak_ptr<DocumentManager> document = m_documentManager;
        tabAddress = [document]() -> std::optional<QUrl> {
            const auto shown = document.lock();
            return shown ? shown->documentURL() : std::nullopt;
        };
    }
    m_keyboard = new NoteKeyboard(this, context, m_documentManager, std::move(tabAddress));
    connect(m_keyboard, &NoteKeyboard::keysWaitForTheRestOfTheNote, this, [this](const QString &typed) {
        m_keysWaitingForTheRest = typed;
        noticesChanged();
    });
    connect(m_activity, &ContentActivityWatcher::activated, this, [this] {
        Platform::KeyboardOwner::request(this, Qt::OtherFocusReason);
    });
    connect(m_activity, &ContentActivityWatcher::deactivated, this, [this] {
        if (m_context)
            m_context->dismissOverlays();
    });

    // Quitting: the document is saved when automatic saving says it is due.
    std::weak_ptr<DocumentManager> weakDocument = m_documentManager;
    connect(&AppNotifications::shared(), &AppNotifications::appWillSaveAll, this, [weakDocument] {
        if (const auto document = weakDocument.lock())
            document->autoSaveIfNeeded();
    });

    if (m_documentManager) {
        DocumentManager *document = m_documentManager.get();
        connect(document, &DocumentManager::hasDocumentChanged, this, &EditorPaneView::documentPresenceChanged);
        connect(document, &DocumentManager::loadFailureChanged, this, &EditorPaneView::documentPresenceChanged);
        connect(document, &DocumentManager::unsavedNoticeChanged, this, &EditorPaneView::noticesChanged);
        connect(document, &DocumentManager::restartNoticeChanged, this, &EditorPaneView::noticesChanged);
        connect(document, &DocumentManager::unansweredNoticeChanged, this, &EditorPaneView::noticesChanged);
        // The question is asked after the change has been reported, outside the
        // watcher's own handling; the answer clears it.
        const auto askWhenRaised = [weakDocument] {
            const auto document = weakDocument.lock();
            if (document && document->showExternalChangeAlert())
                QMetaObject::invokeMethod(document.get(), &DocumentManager::presentExternalChangeQuestion, Qt::QueuedConnection);
        };
        connect(document, &DocumentManager::showExternalChangeAlertChanged, this, askWhenRaised);
        askWhenRaised();
    }
    if (const auto plugin = m_context ? m_context->plugin<DocumentPlugin>() : nullptr)
        connect(plugin.get(), &DocumentPlugin::documentSent, this, &EditorPaneView::documentSent);
    if (themes) {
        connect(themes, &ThemeManager::activeThemeIDChanged, this, &EditorPaneView::applyTheme);
        connect(themes, &ThemeManager::themesChanged, this, &EditorPaneView::applyTheme);
        connect(themes, &ThemeManager::systemIsDarkChanged, this, &EditorPaneView::applyTheme);
    }
    documentPresenceChanged();
}

EditorPaneView::~EditorPaneView() = default;

void EditorPaneView::tabAddressChanged()
{
    m_keyboard->recheck();
}

void EditorPaneView::documentPresenceChanged()
{
    const bool hasDocument = m_documentManager && m_documentManager->hasDocument();
    if (hasDocument && !m_wrapper) {
        AppSettings &settings = m_workspaceState ? m_workspaceState->settings() : AppSettings::standard();
        m_wrapper = new EditorViewWrapper(m_context, m_tabKey, m_leafCache, m_documentManager, settings, this);
        layout()->addWidget(m_wrapper);
        m_keyboard->setWebView(qobject_cast<Markloom::MarkloomWebView *>(m_wrapper->webView()));
        // A page kept from an earlier build of the tab has its document already.
        const auto plugin = m_context ? m_context->plugin<DocumentPlugin>() : nullptr;
        m_showsDocument = m_showsDocument || (plugin && plugin->isReady());
    }
    // While the document is not loaded (or was closed) only the background shows, and
    // the reason when it could not be opened.
    if (m_wrapper)
        m_wrapper->setVisible(hasDocument);
    const std::optional<DocumentManager::Notice> failure =
        m_documentManager ? m_documentManager->loadFailure() : std::nullopt;
    if (!hasDocument && failure) {
        if (!m_failure) {
            m_failure = new DocumentFailureNotice(this);
            layout()->addWidget(m_failure);
        }
        m_failure->setTexts(failure->title, failure->detail);
    }
    if (m_failure)
        m_failure->setVisible(!hasDocument && failure.has_value());
    noticesChanged();
    applyTheme();
}

void EditorPaneView::noticesChanged()
{
    const bool shown = m_documentManager && m_documentManager->hasDocument();
    showNotice(*this, m_unsavedNotice, "unsavedNotice", 0, shown ? m_documentManager->unsavedNotice() : std::nullopt);
    showNotice(*this, m_restartNotice, "restartNotice", m_unsavedNotice ? 1 : 0,
               shown ? m_documentManager->restartNotice() : std::nullopt);
    showNotice(*this, m_unansweredNotice, "unansweredNotice", (m_unsavedNotice ? 1 : 0) + (m_restartNotice ? 1 : 0),
               shown ? m_documentManager->unansweredNotice() : std::nullopt);
    std::optional<DocumentManager::Notice> arriving;
    if (shown && !m_keysWaitingForTheRest.isEmpty())
        arriving = DocumentManager::Notice{tr("The rest of the note is still arriving"),
                                           tr("Typed and waiting for it: “%1”.").arg(m_keysWaitingForTheRest)};
    showNotice(*this, m_arrivingNotice, "arrivingNotice",
               (m_unsavedNotice ? 1 : 0) + (m_restartNotice ? 1 : 0) + (m_unansweredNotice ? 1 : 0), arriving);
    // An editor that stopped being restarted is started again when the user asks.
    if (m_restartNotice) {
        const Markloom::PageLife *life = m_context ? m_context->bridge()->pageLife() : nullptr;
        m_restartNotice->setAction(life && life->hasStopped() ? tr("Try Again") : QString());
        connect(m_restartNotice, &NoticeBar::actionTriggered, this, &EditorPaneView::tryTheEditorAgain, Qt::UniqueConnection);
    }
}

void EditorPaneView::tryTheEditorAgain()
{
    if (Markloom::PageLife *life = m_context ? m_context->bridge()->pageLife() : nullptr)
        life->tryAgain();
}

void EditorPaneView::documentSent()
{
    if (m_showsDocument)
        return;
    waitForTheFirstScreen();
}

void EditorPaneView::waitForTheFirstScreen()
{
    QPointer<EditorPaneView> self(this);
    const QPointer<Markloom::MarkloomWebView> view =
        qobject_cast<Markloom::MarkloomWebView *>(m_wrapper ? m_wrapper->webView() : nullptr);
    Markloom::ScriptHost *host = m_context ? m_context->bridge()->scriptHost() : nullptr;
    if (!view || !host) {
        markDocumentShown();
        return;
    }
    // The page answers scripts in order: the answer comes once it has the document, and
    // the engine's next frame shows it (a page that paints nothing for a while counts
    // as showing it all the same). A long note comes in parts: until those in hand fill
    // its first screen, the page is asked again once the next frame is painted.
    constexpr int longestFrameWaitMs = 250;
    static const QString firstScreenShown =
        QStringLiteral("window.Markloom?.controller?.doc?.firstScreenShown !== false");
    host->evaluate(firstScreenShown, [self, view](const Markloom::ScriptHost::Outcome &outcome) {
        if (!view) {
            if (self)
                self->markDocumentShown();
            return;
        }
        const bool shown = outcome.error || outcome.value.toBool();
        view->whenNextFramePainted([self, view, shown] {
            if (!self || self->m_showsDocument)
                return;
            if (!shown) {
                self->waitForTheFirstScreen();
                return;
            }
            self->markDocumentShown();
            if (view)
                Markloom::PageLaunchTrace::record(view->page());
        }, longestFrameWaitMs);
    });
}

void EditorPaneView::markDocumentShown()
{
    if (m_showsDocument)
        return;
    m_showsDocument = true;
    Platform::LaunchTrace::mark("document.shown");
    emit documentShown();
}

void EditorPaneView::applyTheme()
{
    const PaneColors colors = PaneColors::active(m_themes);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background.value_or(QPalette().color(QPalette::Window)));
    setPalette(palette);
    if (m_wrapper)
        m_wrapper->setStatusBarColors(colors.statusBarText, colors.background);
}

} // namespace Tessaryn
