#include "Core/Editor/Document/DocumentPlugin.h"

#include "Core/Editor/Document/DocumentManager.h"
#include "Core/Editor/Document/DocumentText.h"
#include "Core/Editor/Document/TextBlocks.h"

#include "Markloom/InputJournal.h"
#include "Markloom/InputReplay.h"
#include "Markloom/ScriptHost.h"
#include "Platform/LaunchTrace.h"

#include <QPointer>
#include <QRegularExpression>

namespace Tessaryn {
namespace {

// The two fields of "selectionChange" and "scrollPosition" that say where the page's caret
// and view stand.
struct SelectionReport {
    static constexpr char type[] = "selectionChange";
    qint64 from = 0;
    qint64 to = 0;
    static SelectionReport decode(const Markloom::Decoder &decoder)
    {
        const Markloom::KeyedContainer container = decoder.container();
        return {container.decode<qint64>(QStringLiteral("from")), container.decode<qint64>(QStringLiteral("to"))};
    }
};

// The page put the caret and the view at the place it was given with this id, which it
// could not do when it was given (see "setPlace").
struct PlaceRestored {
    static constexpr char type[] = "placeRestored";
    std::optional<qint64> id;
    static PlaceRestored decode(const Markloom::Decoder &decoder)
    {
        return {decoder.container().decodeIfPresent<qint64>(QStringLiteral("id"))};
    }
};

// The page has read the whole of the `given`-th note it was given since it loaded (its last
// part is in).
struct NoteRead {
    static constexpr char type[] = "noteRead";
    qint64 given = 0;
    static NoteRead decode(const Markloom::Decoder &decoder)
    {
        return {decoder.container().decode<qint64>(QStringLiteral("given"))};
    }
};

struct ScrollReport {
    static constexpr char type[] = "scrollPosition";
    qint64 pos = 0;
    static ScrollReport decode(const Markloom::Decoder &decoder)
    {
        return {decoder.container().decode<qint64>(QStringLiteral("pos"))};
    }
};

} // namespace

namespace {

// A long text goes to the page as its start (the first screen is read from it) and the
// rest in parts after it: the page shows the first screen as soon as the start is in.
constexpr qsizetype startLength = 64 * 1024;

// Whether the text may hold a link reference or footnote definition, which applies to
// the whole text: such a text goes whole, so that no part of it is shown without them.
// The page's own test for such a line (a line starting so, after any line end a script
// knows).
bool mayDefine(const QString &markdown)
{
    static const QRegularExpression definition(QStringLiteral(R"((?:\A|[\r\n\x{2028}\x{2029}]) {0,3}\[[^\]\n]+\]:)"));
    return definition.match(markdown).hasMatch();
}

} // namespace

DocChanged DocChanged::decode(const Markloom::Decoder &decoder)
{
    const Markloom::KeyedContainer container = decoder.container();
    DocChanged change;
    change.filePath = container.decode<QString>(QStringLiteral("filePath"));
    change.fromHost = container.decodeIfPresent<bool>(QStringLiteral("fromHost"));
    return change;
}

BlockTooLong BlockTooLong::decode(const Markloom::Decoder &decoder)
{
    const Markloom::KeyedContainer container = decoder.container();
    BlockTooLong refusal;
    refusal.filePath = container.decode<QString>(QStringLiteral("filePath"));
    refusal.limitBytes = container.decodeIfPresent<qint64>(QStringLiteral("limitBytes")).value_or(0);
    refusal.limitLines = container.decodeIfPresent<qint64>(QStringLiteral("limitLines"));
    return refusal;
}

DocumentPlugin::DocumentPlugin(std::shared_ptr<DocumentManager> documentManager, QObject *parent)
    : BasePlugin(parent)
    , m_documentManager(std::move(documentManager))
{
}

QVariantMap DocumentPlugin::jsConfigFragment() const
{
    return {{QStringLiteral("longestBlockBytes"), qint64(TextBlocks::longestBytes)},
            {QStringLiteral("longestBlockLines"), qint64(TextBlocks::longestLines)}};
}

void DocumentPlugin::onInstall(Markloom::WebViewBridge *bridge)
{
    QPointer<DocumentPlugin> self(this);
    DocumentManager &manager = *m_documentManager;
    manager.textProvider = [self](DocumentManager::TextCompletion completion) {
        if (!self) {
            completion(std::nullopt);
            return;
        }
        self->getMarkdown(std::move(completion));
    };
    manager.holdTheNote = [self] { return self ? self->holdTheNote() : NoteHold(); };
    // Only a page that is there to be read has keys to read: a read of one gone answers at once,
    // with nothing.
    manager.pageTookKeysSinceRead = [self] {
        Markloom::WebViewBridge *bridge = self ? self->bridge() : nullptr;
        return bridge && bridge->pageLife() && self->m_holdsTheDocument
            && bridge->keysTakenByThePage() != self->m_keysInTextLastKnown;
    };
    if (bridge) {
        connect(bridge, &Markloom::WebViewBridge::pageLifeChanged, this, &DocumentPlugin::followPageLife, Qt::UniqueConnection);
        connect(bridge, &Markloom::WebViewBridge::pageAnsweringChanged, &manager, &DocumentManager::editorAnswering,
                Qt::UniqueConnection);
        // A read waiting for what a page that started again is to be handed waits no more once
        // the page does not answer.
        connect(bridge, &Markloom::WebViewBridge::pageAnsweringChanged, this, &DocumentPlugin::readWhatWaited,
                Qt::UniqueConnection);
        if (!m_replay)
            m_replay = new Markloom::InputReplay(bridge, this);
        // What a page that ends could not be handed again is read into its text as soon as it
        // has taken it.
        connect(bridge, &Markloom::WebViewBridge::inputNotRepeatableKept, this, &DocumentPlugin::settleWhatCannotBeDoneAgain,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    }
    // Unique: a plugin installed again still carries each request once.
    connect(&manager, &DocumentManager::markdownToShow, this, &DocumentPlugin::showMarkdown, Qt::UniqueConnection);
    connect(&manager, &DocumentManager::contentToReplace, this, &DocumentPlugin::replaceContent, Qt::UniqueConnection);
    connect(&manager, &DocumentManager::headingToScrollTo, this, &DocumentPlugin::scrollToHeading, Qt::UniqueConnection);
    connect(&manager, &DocumentManager::readOnlyToApply, this, &DocumentPlugin::applyReadOnly, Qt::UniqueConnection);
}

void DocumentPlugin::showMarkdown(const QString &markdown, const QString &filePath, const std::optional<QString> &anchor)
{
    // A page not ready is given this note as it starts: nothing handed for the one before is
    // for it.
    if (!m_isReady) {
        knowsFromNowOn(markdown, std::nullopt);
        return;
    }
    if (m_holdsTheDocument)
        leave(m_currentFilePath);
    // No place to scroll to: the note comes back where the tab left it, or opens at its
    // address's heading (or its start) when the tab never showed it.
    std::optional<NotePlace> place;
    std::optional<QString> scrollTo = anchor;
    if (!anchor && !filePath.isEmpty()) {
        place = m_places.leftIn(filePath);
        if (!place) {
            const std::optional<QUrl> address = m_documentManager->documentURL();
            scrollTo = address && address->hasFragment() ? address->fragment(QUrl::FullyDecoded) : QStringLiteral("top");
        }
    }
    m_currentFilePath = filePath;
    setMarkdown(markdown, filePath, scrollTo, place);
}

void DocumentPlugin::leave(const QString &filePath)
{
    m_places.leave(filePath);
    Markloom::WebViewBridge *bridge = this->bridge();
    if (!bridge || filePath.isEmpty())
        return;
    // Where the page answers its caret stands once it has taken the keys and clicks handed to
    // it, asked before it is given the next note, is where the user left this one.
    const QPointer<DocumentPlugin> self(this);
    bridge->callAsyncAfterInput(QStringLiteral("getPlace"), {}, [self, filePath](const QVariant &value) {
        if (const std::optional<NotePlace> place = NotePlace::fromPage(value); self && place)
            self->m_places.leftAt(filePath, *place);
    });
}

NoteHold DocumentPlugin::holdTheNote()
{
    // A page that does not hold the note takes no keys until it is given it anyway.
    if (!m_isReady || !m_holdsTheDocument)
        return {};
    const quint64 number = m_places.awaited();
    emit placeOnItsWay();
    // Let go with no replacement sent since, the note is where it was.
    const QPointer<DocumentPlugin> self(this);
    return NoteHold([self, number] {
        if (self)
            self->placeReached(number);
    });
}

namespace {

DocumentPlugin::TestPark &replacementPark()
{
    static DocumentPlugin::TestPark park;
    return park;
}

DocumentPlugin::TestPark &editReportPark()
{
    static DocumentPlugin::TestPark park;
    return park;
}

} // namespace

void DocumentPlugin::setReplacementPark(TestPark park)
{
    replacementPark() = std::move(park);
}

void DocumentPlugin::setEditReportPark(TestPark park)
{
    editReportPark() = std::move(park);
}

void DocumentPlugin::replaceContent(const std::optional<QString> &markdown, const QString &filePath)
{
    // The caret's place goes over to the text that replaces the one shown, also for a page
    // not ready yet, which is given that text with the place once it is. What the page was
    // handed was for the text replaced (kept as a version first).
    if (markdown) {
        m_places.replaced(*markdown);
        knowsFromNowOn(*markdown, std::nullopt);
    }
    Markloom::WebViewBridge *bridge = this->bridge();
    if (!m_isReady || !m_holdsTheDocument || !bridge)
        return;
    // Edits the page made before it has the new path are reported with the old one.
    if (filePath != m_currentFilePath)
        m_movedFrom = std::exchange(m_currentFilePath, filePath);
    const quint64 number = m_places.awaited();
    emit placeOnItsWay();
    const QPointer<DocumentPlugin> self(this);
    const auto send = [self, number, markdown, filePath] {
        if (self)
            self->sendReplacement(number, markdown, filePath);
    };
    if (replacementPark())
        replacementPark()(send);
    else
        send();
}

void DocumentPlugin::sendReplacement(quint64 number, const std::optional<QString> &markdown, const QString &filePath)
{
    Markloom::WebViewBridge *bridge = this->bridge();
    if (!bridge)
        return;
    // The page answers where it carried the caret, once it has the text: the keys that waited
    // go there.
    const QPointer<DocumentPlugin> self(this);
    const QVariant text = markdown ? QVariant(*markdown) : QVariant::fromValue(nullptr);
    bridge->callAsync(QStringLiteral("replaceContent"), {text, filePath}, [self, number, markdown](const QVariant &answer) {
        if (!self || !self->m_places.reached(number))
            return;
        if (const std::optional<NotePlace> place = NotePlace::fromPage(answer); markdown && place) {
            self->m_places.known(*markdown, *place);
            if (self->m_replayBase && self->m_replayBase->text == *markdown)
                self->m_replayBase->place = place;
        }
        self->showsTheNoteAtItsPlaceNow();
    });
}

void DocumentPlugin::scrollToHeading(const QString &anchor)
{
    if (!m_isReady)
        return;
    if (Markloom::WebViewBridge *bridge = this->bridge())
        bridge->call(QStringLiteral("scrollToHeading"), {anchor});
}

void DocumentPlugin::applyReadOnly(bool readOnly)
{
    if (!m_isReady)
        return;
    if (Markloom::WebViewBridge *bridge = this->bridge())
        bridge->call(QStringLiteral("setReadOnly"), {readOnly});
}

void DocumentPlugin::registerJSEventSubscriptions()
{
    onJSEvent<Markloom::EditorListening>([this](const Markloom::EditorListening &) { handleListening(); });
    onJSEvent<Markloom::EditorReady>([this](const Markloom::EditorReady &) { handleReady(); });
    onJSEvent<DocChanged>([this](const DocChanged &change) { handleDocChanged(change); });
    onJSEvent<BlockTooLong>([this](const BlockTooLong &refusal) { handleBlockTooLong(refusal); });
    // What a page reports before it holds the document is about no text of it.
    onJSEvent<SelectionReport>([this](const SelectionReport &report) {
        if (m_holdsTheDocument)
            m_places.selectionReported(report.from, report.to);
    });
    onJSEvent<PlaceRestored>([this](const PlaceRestored &restored) {
        if (restored.id && *restored.id > 0)
            placeReached(quint64(*restored.id));
    });
    // Once the page has read the note given last whole, what waits for all of it goes on. And
    // the ends of its process from then on count anew: one that ends each time it reads the
    // note stops being restarted.
    onJSEvent<NoteRead>([this](const NoteRead &read) {
        Markloom::WebViewBridge *bridge = this->bridge();
        if (bridge && read.given > 0)
            bridge->noteArrival().read(quint64(read.given));
        if (m_holdsTheDocument && bridge && bridge->pageLife())
            bridge->pageLife()->contentHeld();
    });
    onJSEvent<ScrollReport>([this](const ScrollReport &report) {
        if (m_holdsTheDocument)
            m_places.scrollReported(report.pos);
    });
}

void DocumentPlugin::getMarkdown(std::function<void(std::optional<QString>)> completion)
{
    Markloom::WebViewBridge *bridge = this->bridge();
    // The text of a page that started again holds what the one before it was handed once it
    // has been handed again.
    if (waitsForReplay() && !pageHasStopped() && (!bridge || !bridge->pageLife() || bridge->pageLife()->isAnswering())) {
        m_readsAfterReplay.push_back(std::move(completion));
        return;
    }
    // A page without the document (one that ended and starts again) has no text of it.
    if (!bridge || !m_holdsTheDocument) {
        completion(std::nullopt);
        return;
    }
    // The place comes with the text, as the page holds both at one moment; the keys the page
    // is known to have taken as it was asked are in that text (it is asked once the page has
    // taken those handed before the question, unless it stopped answering), and so are the
    // edits sent as calls.
    const QPointer<DocumentPlugin> self(this);
    const quint64 editCalls = m_editCallsSent;
    const quint64 life = pageEnds();
    bridge->readAfterInput(QStringLiteral("getMarkdownAndPlace"), {}, [self, completion, editCalls, life](const QVariant &value, const Markloom::WebViewBridge::InputRead &read) {
        // Only the page asked answers for the note, and only while it still holds the note
        // whole: the one that starts after it holds none of it, or a part.
        if (self && (!self->m_holdsTheDocument || self->pageEnds() != life)) {
            completion(std::nullopt);
            return;
        }
        const QVariantMap answer = value.toMap();
        const QVariant markdown = answer.value(QStringLiteral("markdown"));
        if (markdown.metaType().id() != QMetaType::QString) {
            completion(std::nullopt);
            return;
        }
        const std::optional<NotePlace> place = NotePlace::fromPage(answer.value(QStringLiteral("place")));
        if (self && place) {
            self->m_places.known(markdown.toString(), *place);
            self->m_keysInTextLastKnown = read.keys;
            self->m_editCallsInTextLastKnown = editCalls;
        }
        // A text read at a known point of the page's input is where what it was handed since
        // starts from: what came before it is in the text.
        if (Markloom::InputJournal *journal = self ? self->journal() : nullptr; journal && read.cut && !self->waitsForReplay()) {
            journal->textRead(*read.cut);
            self->m_replayBase = ReplayBase{markdown.toString(), place};
            self->m_editsSinceBase = 0;
        }
        completion(markdown.toString());
    });
}

quint64 DocumentPlugin::pageEnds() const
{
    const Markloom::WebViewBridge *bridge = this->bridge();
    const Markloom::PageLife *life = bridge ? bridge->pageLife() : nullptr;
    return life ? life->ends() : 0;
}

void DocumentPlugin::editCallSent()
{
    ++m_editCallsSent;
}

Markloom::InputJournal *DocumentPlugin::journal() const
{
    Markloom::WebViewBridge *bridge = this->bridge();
    Markloom::ScriptHost *host = bridge ? bridge->scriptHost() : nullptr;
    return host ? &host->journal() : nullptr;
}

bool DocumentPlugin::waitsForReplay() const
{
    const Markloom::InputJournal *kept = journal();
    return kept && kept->hasWaiting();
}

bool DocumentPlugin::replaysFromItsBase() const
{
    // Edits reported since the base with nothing in the journal that made them changed the
    // page some other way.
    const Markloom::InputJournal *kept = journal();
    return m_replayBase && kept && (m_editsSinceBase == 0 || kept->typesAnything());
}

void DocumentPlugin::settleWhatCannotBeDoneAgain()
{
    // Read once the page has taken it: the text then holds it, and the journal lets go of it.
    // One read at a time; one that found the page taking input on asks again at its next mark.
    if (m_settling || !m_holdsTheDocument || waitsForReplay())
        return;
    m_settling = true;
    const QPointer<DocumentPlugin> self(this);
    getMarkdown([self](std::optional<QString>) {
        if (self)
            self->m_settling = false;
    });
}

bool DocumentPlugin::pageHasStopped() const
{
    const Markloom::WebViewBridge *bridge = this->bridge();
    const Markloom::PageLife *life = bridge ? bridge->pageLife() : nullptr;
    return life && life->hasStopped();
}

void DocumentPlugin::knowsFromNowOn(const QString &text, const std::optional<NotePlace> &place)
{
    if (Markloom::InputJournal *kept = journal())
        kept->clear();
    m_replayBase = ReplayBase{text, place};
    m_editsSinceBase = 0;
    // A read that waited was for the text the page held before: it holds another now.
    for (auto &completion : std::exchange(m_readsAfterReplay, {}))
        completion(std::nullopt);
}

bool DocumentPlugin::replayWhatWaits()
{
    if (!waitsForReplay())
        return false;
    if (m_isReady && m_holdsTheDocument && !m_places.isOnItsWay() && m_replay && !m_replay->isRunning()) {
        const QPointer<DocumentPlugin> self(this);
        m_replay->start([self](const Markloom::InputReplay::Outcome &outcome) {
            if (self)
                self->replayed(outcome.notDone);
        });
    }
    return true;
}

void DocumentPlugin::replayed(const QStringList &notDone)
{
    if (!notDone.isEmpty())
        m_documentManager->editorInputNotHandedAgain(notDone);
    readWhatWaited();
    // The note is at its place with everything handed again: what was typed meanwhile goes on.
    showsTheNoteAtItsPlaceNow();
}

void DocumentPlugin::readWhatWaited()
{
    if (m_readsAfterReplay.empty())
        return;
    const Markloom::WebViewBridge *bridge = this->bridge();
    const bool answering = !bridge || !bridge->pageLife() || bridge->pageLife()->isAnswering();
    if (waitsForReplay() && !pageHasStopped() && answering)
        return;
    for (auto &completion : std::exchange(m_readsAfterReplay, {}))
        getMarkdown(std::move(completion));
}

void DocumentPlugin::sendMarkdown(const QString &markdown, const QString &filePath, const std::optional<QString> &anchor,
                                  const std::optional<NotePlace> &place)
{
    Markloom::WebViewBridge *bridge = this->bridge();
    if (!bridge)
        return;
    Platform::LaunchTrace::mark("document.sending");
    m_movedFrom.clear();
    bridge->noteArrival().given();
    const QVariant at = anchor ? QVariant(*anchor) : QVariant::fromValue(nullptr);
    if (markdown.size() <= startLength || mayDefine(markdown)) {
        bridge->call(QStringLiteral("setMarkdown"), {markdown, filePath, at});
    } else {
        // The start ends with a whole line (a character beyond the basic plane stays whole).
        const qsizetype lineEnd = markdown.lastIndexOf(QLatin1Char('\n'), startLength - 1);
        qsizetype length = lineEnd >= 0 ? lineEnd + 1 : startLength;
        if (markdown.at(length - 1).isHighSurrogate())
            --length;
        const QString rest = markdown.mid(length);
        bridge->callFollowedBy(QStringLiteral("setMarkdown"), {markdown.left(length), filePath, at, rest.size()},
                               QStringLiteral("appendMarkdown"), rest);
    }
    // Until the page has put the caret at its place, keys typed would go elsewhere.
    const quint64 placeGiven = m_places.given(markdown, place);
    if (place) {
        const QPointer<DocumentPlugin> self(this);
        bridge->callAsync(QStringLiteral("setPlace"), {place->forPage(), placeGiven}, [self, placeGiven](const QVariant &atPlace) {
            if (self && atPlace.toBool())
                self->placeReached(placeGiven);
        });
    }
    m_keysInTextLastKnown = bridge->keysTakenByThePage();
    m_editCallsInTextLastKnown = m_editCallsSent;
    Platform::LaunchTrace::mark("document.sent");
}

void DocumentPlugin::setMarkdown(const QString &markdown, const QString &filePath, const std::optional<QString> &anchor,
                                 const std::optional<NotePlace> &place)
{
    if (!bridge())
        return;
    knowsFromNowOn(markdown, place);
    sendMarkdown(markdown, filePath, anchor, place);
    documentGiven();
}

void DocumentPlugin::placeReached(quint64 placeGiven)
{
    if (m_places.reached(placeGiven))
        showsTheNoteAtItsPlaceNow();
}

void DocumentPlugin::showsTheNoteAtItsPlaceNow()
{
    if (!m_isReady || !m_holdsTheDocument)
        return;
    // What a page that ended was handed goes to this one first, at the place given.
    replayWhatWaits();
    emit documentSent();
}

void DocumentPlugin::documentGiven()
{
    m_holdsTheDocument = true;
    replayWhatWaits();
    emit documentSent();
    Markloom::WebViewBridge *bridge = this->bridge();
    if (!bridge)
        return;
    if (bridge->isWebViewFirstResponder())
        bridge->call(QStringLiteral("focusEditor"), {});
}

std::optional<DocumentPlugin::Handoff> DocumentPlugin::handoff() const
{
    const DocumentManager &manager = *m_documentManager;
    if (!manager.currentDocument())
        return std::nullopt;
    Handoff handoff;
    // The text the page's journal starts from: with what the journal hands it again, the page
    // comes back to everything it held. Without one (or when the page reported edits its
    // journal cannot account for), the current document: the text as last loaded, pulled for
    // a save or reloaded, so a page that started again never gets older text than was saved.
    handoff.text = replaysFromItsBase() ? m_replayBase->text : manager.currentDocument()->text;
    const std::optional<QUrl> file = manager.fileURL();
    handoff.filePath = file ? file->toLocalFile() : QString();
    handoff.anchor = QStringLiteral("top");
    if (manager.documentURL() && manager.documentURL()->hasFragment())
        handoff.anchor = manager.documentURL()->fragment(QUrl::FullyDecoded);
    handoff.readOnly = manager.isReadOnly();
    return handoff;
}

std::optional<NotePlace> DocumentPlugin::placeFor(const Handoff &handoff) const
{
    // The start is where a page given the text puts the caret anyway.
    // Where the caret stood in the base when what the journal hands again starts from there;
    // else where the page last said it stands in the text.
    const std::optional<NotePlace> place = waitsForReplay() && replaysFromItsBase() && m_replayBase->place
        ? m_replayBase->place
        : m_places.placeIn(handoff.text);
    return place != NotePlace{} ? place : std::nullopt;
}

void DocumentPlugin::give(const Handoff &handoff)
{
    // A page given the note anew holds what it is given; one given the journal's base after
    // its page ended is handed what waits for it on that text.
    if (!waitsForReplay() || !replaysFromItsBase())
        knowsFromNowOn(handoff.text, placeFor(handoff));
    m_currentFilePath = handoff.filePath;
    if (Markloom::WebViewBridge *bridge = this->bridge())
        bridge->call(QStringLiteral("setReadOnly"), {handoff.readOnly});
    sendMarkdown(handoff.text, handoff.filePath, handoff.anchor, placeFor(handoff));
}

void DocumentPlugin::handleListening()
{
    Platform::LaunchTrace::mark("page.listening");
    // The text goes while the page builds its editor, instead of once it is built.
    m_sentWhileListening = handoff();
    if (m_sentWhileListening)
        give(*m_sentWhileListening);
}

void DocumentPlugin::handleReady()
{
    Platform::LaunchTrace::mark("page.ready");
    m_isReady = true;
    const std::optional<Handoff> current = handoff();
    const std::optional<Handoff> sent = std::exchange(m_sentWhileListening, std::nullopt);
    if (!current) {
        if (Markloom::WebViewBridge *bridge = this->bridge())
            bridge->call(QStringLiteral("setReadOnly"), {m_documentManager->isReadOnly()});
        return;
    }
    // A page that built its editor with the document only shows it now.
    if (sent != current)
        give(*current);
    documentGiven();
}

bool DocumentPlugin::isTheNotesFile(const QString &filePath) const
{
    return filePath == m_currentFilePath || (!m_movedFrom.isEmpty() && filePath == m_movedFrom);
}

void DocumentPlugin::handleDocChanged(const DocChanged &change)
{
    if (!isTheNotesFile(change.filePath) || change.fromHost.value_or(false))
        return;
    // Counted as the page reports it: the page made it, whenever the note takes it.
    ++m_editsSinceBase;
    const QPointer<DocumentPlugin> self(this);
    const auto take = [self] {
        if (!self)
            return;
        self->m_places.edited();
        self->m_documentManager->markModified();
    };
    if (editReportPark())
        editReportPark()(take);
    else
        take();
}

void DocumentPlugin::followPageLife(Markloom::PageLife::State state)
{
    if (state != Markloom::PageLife::State::ended) {
        m_documentManager->editorPageStopped(false);
        return;
    }
    // What the page was handed since its text was known waits in its journal to be handed to
    // the next page. Keys the page took, and edits sent to it or reported by it, after its
    // text was read last went with it when the journal kept nothing of them.
    Markloom::WebViewBridge *bridge = this->bridge();
    const Markloom::InputJournal *kept = journal();
    const bool keptTyping = kept && kept->typesAnything();
    const bool typedSince = m_holdsTheDocument && bridge && !keptTyping
        && (bridge->keysTakenByThePage() != m_keysInTextLastKnown || m_editCallsSent != m_editCallsInTextLastKnown
            || !replaysFromItsBase());
    // Until the page says it listens again it takes nothing: what it is to show then is
    // handed over at its "listening" and "ready".
    m_isReady = false;
    m_holdsTheDocument = false;
    m_sentWhileListening.reset();
    // What waits is not in the file: closing or quitting reads it once it is handed again.
    if (keptTyping)
        m_documentManager->markModified();
    m_documentManager->editorPageEnded(typedSince, keptTyping ? std::optional<QString>(kept->waitingText()) : std::nullopt);
    m_documentManager->editorPageStopped(pageHasStopped());
    // A page that stopped restarting answers no read.
    readWhatWaited();
}

void DocumentPlugin::handleBlockTooLong(const BlockTooLong &refusal)
{
    if (isTheNotesFile(refusal.filePath))
        m_documentManager->reportBlockTooLong(refusal.limitLines ? DocumentText::linesLimitText(*refusal.limitLines)
                                                                 : DocumentText::bytesLimitText(refusal.limitBytes));
}

} // namespace Tessaryn
