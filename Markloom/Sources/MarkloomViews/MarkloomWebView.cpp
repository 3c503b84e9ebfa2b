#include "MarkloomViews/MarkloomWebView.h"

#include "Markloom/EditorAction.h"
#include "Markloom/EditorAssetSchemeHandler.h"
#include "Markloom/Formatting/FormattingPlugin.h"
#include "Markloom/Settings/SettingsSyncPlugin.h"
#include "Markloom/WebViewBridge.h"
#include "Markloom/WebViewContext.h"
#include "MarkloomViews/EditCallHold.h"
#include "MarkloomViews/ContextMenuItems.h"
#include "MarkloomViews/MarkloomWebPage.h"
#include "MarkloomViews/PromptFrames.h"
#include "MarkloomViews/WebEngineScriptHost.h"
#include "Platform/LaunchTrace.h"
#include "Platform/Log.h"
#include "PlatformViews/KeyboardOwner.h"

#include <QAction>
#include <QChildEvent>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

namespace Markloom {

namespace {

// Input that may change the page's text, caret or selection.
bool isInput(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        return true;
    default:
        return false;
    }
}

// A key that types (a character, a line break, a deletion) or text an input method made:
// what the page may write into its text, unlike a move of the caret or a modifier.
bool typesText(const QEvent &event)
{
    if (event.type() == QEvent::KeyPress)
        return !static_cast<const QKeyEvent &>(event).text().isEmpty();
    if (event.type() == QEvent::InputMethod)
        return !static_cast<const QInputMethodEvent &>(event).commitString().isEmpty();
    return false;
}

// An input method's text still being composed (shown, not yet committed).
bool isComposing(const QEvent &event)
{
    return event.type() == QEvent::InputMethod && !static_cast<const QInputMethodEvent &>(event).preeditString().isEmpty();
}

// Tab stays in the text (the page keeps it there): Ctrl+Tab takes the keyboard on to
// the window's next control, Ctrl+Shift+Tab back to the one before. Answers whether the
// key leaves forward, or nothing for any other key.
std::optional<bool> leavesForward(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_Tab)
        return true;
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab))
        return false;
    return std::nullopt;
}

} // namespace

MarkloomWebView::MarkloomWebView(const MarkloomWebViewConfiguration::Configuration &config, QWidget *parent)
    : QWebEngineView(parent)
    , m_page(MarkloomWebViewConfiguration::makeConfiguration(config, this))
    , m_window(window())
{
    setPage(m_page);
    // Made with the view, so that the page's life is followed from its first load on.
    WebEngineScriptHost::of(this);
    m_editHold = new EditCallHold(this);
    setAcceptDrops(true);
    // The page is drawn on the window's own colour. A transparent page, which would
    // show the same, is not painted at all on X servers without a compositor.
    m_page->setBackgroundColor(palette().color(QPalette::Window));
    if (m_page->developerExtrasEnabled())
        enableWebInspector();
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok)
            checkUserScripts();
    });
}

void MarkloomWebView::checkUserScripts()
{
    // After a page's render process ended, the engine can start the page (and every page
    // loaded again in the relaunched process) without its user scripts, load after load:
    // the editor page then has no message handler and never reports "ready". The view runs
    // the scripts in the page itself then, in their order, and the page sends what it said
    // meanwhile; the configuration the page read without them is sent as to a page loaded
    // in advance. A page still without a handler after that cannot speak: it is one that
    // ended, started again as often as its life allows.
    if (m_page->url().scheme() != QLatin1String(EditorAssetSchemeHandler::scheme))
        return;
    const QString handler = QStringLiteral("typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.")
        + QString::fromLatin1(WebViewContext::messageHandlerName) + QLatin1Char(')');
    QPointer<MarkloomWebView> self(this);
    m_page->runJavaScript(handler, QWebEngineScript::MainWorld, [self, handler](const QVariant &type) {
        // No answer (the page is going away, say) decides nothing.
        if (!self || type.metaType().id() != QMetaType::QString || type.toString() == QLatin1String("object"))
            return;
        // Each at the page's top level, as the engine runs them; the page runs scripts in the
        // order they are sent.
        for (const QWebEngineScript &script : self->m_page->scripts().toList())
            self->m_page->runJavaScript(script.sourceCode(), QWebEngineScript::MainWorld);
        const QString flushed = QStringLiteral("window.Markloom && window.Markloom._bridge && window.Markloom._bridge.flush"
                                               " && window.Markloom._bridge.flush(), ")
            + handler;
        // The page speaks from now on: the configuration goes ahead of anything said back.
        self->configurePageLoadedWithoutScripts();
        self->m_page->runJavaScript(flushed, QWebEngineScript::MainWorld, [self](const QVariant &typeNow) {
            if (!self || typeNow.metaType().id() != QMetaType::QString)
                return;
            static const Platform::Logger log(QStringLiteral("Markloom"), QStringLiteral("lifecycle"));
            if (typeNow.toString() == QLatin1String("object")) {
                log.error(QStringLiteral("The editor page started without its scripts; they were run in it"));
                return;
            }
            PageLife &life = WebEngineScriptHost::of(self)->life();
            if (life.restarts()) {
                log.error(QStringLiteral("The editor page cannot speak; starting it anew"));
                life.pageEnded();
            }
        });
    });
}

void MarkloomWebView::configurePageLoadedWithoutScripts()
{
    if (!m_context)
        return;
    m_context->bridge()->call(QStringLiteral("configure"), QVariantList{m_context->webViewJSConfig()});
    if (const auto sync = m_context->plugin<SettingsSyncPlugin>())
        sync->resync();
}

MarkloomWebView::~MarkloomWebView()
{
    // The inspector is a window of its own, not a child; it goes before the page it inspects.
    delete m_inspector.data();
}

void MarkloomWebView::enableWebInspector()
{
    m_inspector = new QWebEngineView;
    m_inspector->setWindowTitle(tr("Web Inspector"));
    m_inspector->resize(900, 640);
    auto *tools = new QWebEnginePage(m_page->profile(), m_inspector);
    m_inspector->setPage(tools);
    // With a developer-tools page the engine offers "Inspect" in its context menu.
    m_page->setDevToolsPage(tools);
    QAction *inspect = m_page->action(QWebEnginePage::InspectElement);
    inspect->setText(tr("Inspect Element"));
    connect(inspect, &QAction::triggered, m_inspector, [inspector = m_inspector] {
        inspector->show();
        inspector->raise();
    });
}

MarkloomWebView *MarkloomWebView::make(const QRect &frame, const MarkloomWebViewConfiguration::Configuration &config,
                                       QWidget *parent)
{
    auto *view = new MarkloomWebView(config, parent);
    view->setGeometry(frame);
    return view;
}

BridgeTransport *MarkloomWebView::transport() const
{
    return m_page->transport();
}

bool MarkloomWebView::loadEditorPage()
{
    const QUrl url = MarkloomWebViewConfiguration::editorHTMLURL();
    if (url.isEmpty())
        return false;
    Platform::LaunchTrace::mark("page.requested");
    load(url);
    return true;
}

void MarkloomWebView::setWebViewContext(WebViewContext *context)
{
    const bool wasBound = !m_context.isNull();
    m_context = context;
    m_editHold->setContext(context);
    if (context)
        context->dispatchWebViewDidBindContext(!wasBound);
}

bool MarkloomWebView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
        // The engine's render widget takes the keyboard focus: watch its focus gains.
        // Once built (polished), its frames go to the screen without delay.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child())) {
            child->installEventFilter(this);
            PromptFrames::attach(child);
        }
        break;
    case QEvent::FocusIn:
        didGainFocus(static_cast<QFocusEvent *>(event)->reason());
        break;
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::Hide:
        checkWindowChange();
        break;
    default:
        break;
    }
    return QWebEngineView::event(event);
}

bool MarkloomWebView::eventFilter(QObject *watched, QEvent *event)
{
    // An editor command key is the page's to run, in its turn among the keys around it; a
    // page that does not know the keys leaves them to the window's Format and Insert
    // commands. Either way the engine is not offered the key: it would claim some of them
    // for editing commands of its own (Ctrl+K deletes to the end of the line). Undo and
    // Redo are the page's too when it runs command keys: the engine would give them to a
    // field inside the note (a formula's source) as that field's own.
    if (event->type() == QEvent::ShortcutOverride && watched != this) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool historyKey = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
        if (EditorAction::forKey(key->keyCombination()) || (historyKey && pageRunsCommandKeys())) {
            event->setAccepted(pageRunsCommandKeys());
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && watched != this) {
        if (const std::optional<bool> forward = leavesForward(static_cast<QKeyEvent *>(event))) {
            focusNextPrevChild(*forward);
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && watched->isWidgetType() && watched != this)
        didGainFocus(static_cast<QFocusEvent *>(event)->reason());
    // Keys kept back (behind an editor call) are not the page's yet: their keeper's filter,
    // installed later, takes them before this one sees them.
    if (watched != this && typesText(*event))
        ++m_keysTaken;
    // Everything the page takes as input is written down, in order, until its text is known:
    // a page that ends is handed it again. (A widget the view lays over the page, a table's
    // palette, takes its own clicks; a page still loading has no note to take input for.)
    if (watched != this && watched == renderWidget()) {
        WebEngineScriptHost *host = WebEngineScriptHost::of(this);
        if (host->life().state() == PageLife::State::listening || host->life().state() == PageLife::State::ready)
            host->journal().inputHanded(*event);
    }
    if (watched != this && isInput(*event)) {
        ++m_inputHanded;
        // A mark handed while an input method composes would end its composition: the
        // composed text, once in, is marked with what came before it.
        if (!isComposing(*event))
            emit inputGiven();
    }
    // The engine's frames are painted by its render widget, a Qt Quick widget.
    if (event->type() == QEvent::Paint && !m_frameWaiters.isEmpty() && watched != this && watched->inherits("QQuickWidget"))
        framePainted();
    return QWebEngineView::eventFilter(watched, event);
}

QWidget *MarkloomWebView::renderWidget() const
{
    // The engine makes its render widget the view's focus proxy; a proxy of another parent
    // is a stand-in while there is none.
    QWidget *input = focusProxy();
    return input && input->parentWidget() == this ? input : nullptr;
}

bool MarkloomWebView::handInputAgain(const QEvent &event)
{
    QWidget *input = renderWidget();
    if (!input || !input->isEnabled())
        return false;
    // Sent as the application delivers what is typed, through the filters that count it.
    const std::unique_ptr<QEvent> again(event.clone());
    QCoreApplication::sendEvent(input, again.get());
    return true;
}

bool MarkloomWebView::handInputMark()
{
    QWidget *renderWidget = focusProxy();
    if (!renderWidget || !renderWidget->isEnabled())
        return false;
    // Given to the render widget itself rather than sent: no event filter sees it, so no
    // keeper holds it back and nothing counts it as typed; the engine hands it on to the
    // page behind the keys before it, with or without the keyboard focus.
    constexpr Qt::KeyboardModifiers everyModifier =
        Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F24, everyModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F24, everyModifier);
    QObject *receiver = renderWidget;
    receiver->event(&press);
    receiver->event(&release);
    return true;
}

bool MarkloomWebView::pageRunsCommandKeys() const
{
    // The page learns the keys with its configuration, from the context's formatting plugin.
    return m_context && m_context->plugin<FormattingPlugin>();
}

void MarkloomWebView::whenNextFramePainted(std::function<void()> done, int timeoutMs)
{
    const quint64 id = ++m_nextFrameWaiter;
    m_frameWaiters.append({id, std::move(done)});
    QTimer::singleShot(timeoutMs, this, [this, id] {
        for (qsizetype i = 0; i < m_frameWaiters.size(); ++i) {
            if (m_frameWaiters[i].id == id) {
                const std::function<void()> done = m_frameWaiters.takeAt(i).done;
                done();
                return;
            }
        }
    });
}

void MarkloomWebView::framePainted()
{
    // Told once the paint is over, with the frame in the window's back buffer.
    const QList<FrameWaiter> waiters = std::exchange(m_frameWaiters, {});
    QTimer::singleShot(0, this, [waiters] {
        for (const FrameWaiter &waiter : waiters)
            waiter.done();
    });
}

void MarkloomWebView::didGainFocus(Qt::FocusReason reason)
{
    // Returning to an active window keeps the focus where it was; it is no new focus.
    if (reason == Qt::ActiveWindowFocusReason)
        return;
    if (!isClickFocus(reason))
        m_page->runJavaScript(QStringLiteral("window.__pmArmSuppression?.()"));
    if (m_context)
        m_context->dispatchWebViewDidBecomeFirstResponder();
}

void MarkloomWebView::checkWindowChange()
{
    // Told when the view enters another window, and when it is shown in its window: only
    // then can it take that window's keyboard focus.
    QWidget *current = window();
    const bool shown = isVisible();
    const bool entered = current != m_window || (shown && !m_shown);
    m_window = current;
    m_shown = shown;
    if (entered && m_context)
        m_context->dispatchWebViewDidMoveToWindow();
}

void MarkloomWebView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    ContextMenuItems::identify(menu, m_page, lastContextMenuRequest());
    connect(menu, &QMenu::triggered, this, &MarkloomWebView::contextMenuCommandChosen);
    if (m_context)
        m_context->dispatchContextMenu(menu);
    menu->popup(event->globalPos());
}

void MarkloomWebView::contextMenuCommandChosen(const QAction *action)
{
    // The engine's own editing commands, and a spelling suggestion taken, change the text
    // where the menu was opened: a page that ends cannot be made to do them again.
    static constexpr QWebEnginePage::WebAction editing[] = {
        QWebEnginePage::Cut, QWebEnginePage::Paste, QWebEnginePage::PasteAndMatchStyle, QWebEnginePage::Undo,
        QWebEnginePage::Redo, QWebEnginePage::SelectAll, QWebEnginePage::Unselect, QWebEnginePage::ToggleBold,
        QWebEnginePage::ToggleItalic, QWebEnginePage::ToggleUnderline, QWebEnginePage::ToggleStrikethrough,
        QWebEnginePage::AlignLeft, QWebEnginePage::AlignCenter, QWebEnginePage::AlignRight, QWebEnginePage::AlignJustified,
        QWebEnginePage::Indent, QWebEnginePage::Outdent, QWebEnginePage::InsertOrderedList,
        QWebEnginePage::InsertUnorderedList,
    };
    const bool edits = ContextMenuItems::identifierOf(action) == QLatin1String("WKMenuItemIdentifierSpellingMenu")
        || std::any_of(std::begin(editing), std::end(editing),
                       [&](QWebEnginePage::WebAction command) { return m_page->action(command) == action; });
    if (edits)
        WebEngineScriptHost::of(this)->journal().otherHanded(tr("a command from the context menu"));
}

bool MarkloomWebView::acceptsDrag(QDropEvent *event)
{
    if (!m_context || !m_context->draggingOperation(event->mimeData()))
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void MarkloomWebView::showDropMark(const QPointF &position)
{
    if (!m_context || !m_context->bridge())
        return;
    const QPointF at = position / zoomFactor(); // the page's CSS pixels
    m_context->bridge()->call(QStringLiteral("showDropMark"), {at.x(), at.y()});
    m_dropMarkShown = true;
}

void MarkloomWebView::hideDropMark()
{
    if (!m_dropMarkShown)
        return;
    m_dropMarkShown = false;
    if (m_context && m_context->bridge())
        m_context->bridge()->call(QStringLiteral("hideDropMark"), {});
}

void MarkloomWebView::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrag(event))
        showDropMark(event->position());
    else
        QWebEngineView::dragEnterEvent(event);
}

void MarkloomWebView::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrag(event))
        showDropMark(event->position());
    else
        QWebEngineView::dragMoveEvent(event);
}

void MarkloomWebView::dragLeaveEvent(QDragLeaveEvent *event)
{
    hideDropMark();
    QWebEngineView::dragLeaveEvent(event);
}

void MarkloomWebView::dropEvent(QDropEvent *event)
{
    // What a drop brings goes where the pointer let go: the page puts its caret there
    // (taking its drop mark away) before the dropped files are inserted at the caret (the
    // calls reach it in order).
    m_dropMarkShown = false;
    if (m_context && m_context->bridge() && m_context->draggingOperation(event->mimeData())) {
        const QPointF at = event->position() / zoomFactor();
        m_context->bridge()->call(QStringLiteral("placeCaretAtPoint"), {at.x(), at.y()});
    }
    if (m_context && m_context->performDrop(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // The user writes on where the drop landed, from wherever the drag started.
        Platform::KeyboardOwner::request(this, Qt::OtherFocusReason);
        return;
    }
    QWebEngineView::dropEvent(event);
    // What the engine drops (text dragged in, or moved within the note) lands where the
    // page laid out the text then.
    if (event->isAccepted())
        WebEngineScriptHost::of(this)->journal().otherHanded(tr("a drop"));
}

} // namespace Markloom
