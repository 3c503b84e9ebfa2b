#include "Markloom/InputJournal.h"

#include "Platform/ModifierKeys.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>

#include <algorithm>
#include <iterator>

namespace Markloom {

namespace {

// The page's calls that change the note (its text, or its caret and view), done again as
// they were: the editor commands, the table's, a link completed or edited, a search that
// moves the caret, a scroll. Undo and Redo are not: what they undo depends on how the page
// grouped the changes before, by the pauses between them.
const QSet<QString> &callsDoneAgain()
{
    static const QSet<QString> calls{
        QStringLiteral("applyFormat"), QStringLiteral("insertHeading"), QStringLiteral("setBlockTypeParagraph"),
        QStringLiteral("toggleList"), QStringLiteral("toggleCodeBlock"), QStringLiteral("toggleBlockquote"),
        QStringLiteral("insertCodeBlock"), QStringLiteral("insertHorizontalRule"), QStringLiteral("insertTable"),
        QStringLiteral("insertLink"), QStringLiteral("insertWikiLink"), QStringLiteral("insertMathBlock"),
        QStringLiteral("selectAll"), QStringLiteral("tableAddRowBefore"), QStringLiteral("tableAddRowAfter"),
        QStringLiteral("tableAddColBefore"), QStringLiteral("tableAddColAfter"), QStringLiteral("tableDeleteRow"),
        QStringLiteral("tableDeleteCol"), QStringLiteral("tableDeleteTable"), QStringLiteral("tableSetAlign"),
        QStringLiteral("completeLink"), QStringLiteral("completeLinkEmbed"), QStringLiteral("completeWikiLink"),
        QStringLiteral("completeWikiEmbed"), QStringLiteral("dismissLinkAutocomplete"), QStringLiteral("updateLinkHref"),
        QStringLiteral("updateWikiLinkTarget"), QStringLiteral("updateLinkContent"), QStringLiteral("removeLink"),
        QStringLiteral("removeWikiLink"), QStringLiteral("removePlaceholderLink"), QStringLiteral("removePlaceholderWikiLink"),
        QStringLiteral("dismissLink"), QStringLiteral("updateEmbedAttrs"), QStringLiteral("removeEmbedNode"),
        QStringLiteral("find"), QStringLiteral("findNext"), QStringLiteral("findPrevious"), QStringLiteral("clearFind"),
        QStringLiteral("scrollToPosition"), QStringLiteral("scrollToHeading"),
    };
    return calls;
}

// What a call that changes the note but cannot be done again was, as the user knows it;
// empty for any other call.
QString callNotDoneAgain(const QString &method)
{
    if (method == QLatin1String("placeCaretAtPoint"))
        return InputJournal::tr("a drop");
    if (method == QLatin1String("insertImageAtCursor") || method == QLatin1String("insertVideoAtCursor"))
        return InputJournal::tr("a picture put in");
    if (method == QLatin1String("undo"))
        return InputJournal::tr("Undo");
    if (method == QLatin1String("redo"))
        return InputJournal::tr("Redo");
    return {};
}

// A key that only moves the caret or the view (or selects as it moves), or a modifier
// pressed on its own: it changes no text.
bool onlyMoves(const QKeyEvent &key)
{
    if (Platform::isModifierKey(key.key()))
        return true;
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return !(key.modifiers() & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier));
    default:
        return false;
    }
}

bool isPaste(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return key.matches(QKeySequence::Paste)
        || (key.key() == Qt::Key_V && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

// The text a key or an input method's event types, as the user reads it; none for a key
// that types nothing readable (a command, a deletion, a move).
QString readableText(const QEvent &event)
{
    if (event.type() == QEvent::InputMethod)
        return static_cast<const QInputMethodEvent &>(event).commitString();
    if (event.type() != QEvent::KeyPress)
        return {};
    const auto &press = static_cast<const QKeyEvent &>(event);
    if (press.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString typed = press.text();
    const bool printable = std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.isPrint(); });
    return printable ? typed : QString();
}

struct ClipboardCount {
    quint64 changes = 0;
    bool watched = false;
};

ClipboardCount &clipboardCount()
{
    static ClipboardCount count;
    return count;
}

} // namespace

InputJournal::InputJournal(QObject *parent)
    : QObject(parent)
{
}

InputJournal::~InputJournal() = default;

quint64 InputJournal::clipboardChanges()
{
    ClipboardCount &count = clipboardCount();
    if (!count.watched && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        count.watched = true;
        // Whichever program owns it now, a change of its owner or content is told here.
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, QGuiApplication::clipboard(),
                         [](QClipboard::Mode) { ++clipboardCount().changes; });
    }
    return count.changes;
}

void InputJournal::append(Entry entry)
{
    entry.position = ++m_position;
    // Among what the page that runs took, ahead of what waits to be handed to it again.
    m_entries.insert(m_entries.begin() + qsizetype(m_handed), std::move(entry));
    ++m_handed;
}

void InputJournal::inputHanded(const QEvent &event)
{
    if (m_handingAgain)
        return;
    Entry entry;
    switch (event.type()) {
    case QEvent::KeyPress: {
        const auto &key = static_cast<const QKeyEvent &>(event);
        // A key the page runs as a command may type nothing readable and still change the text.
        entry.types = !onlyMoves(key);
        if (key.matches(QKeySequence::Undo))
            entry.cannot = tr("Undo");
        else if (key.matches(QKeySequence::Redo))
            entry.cannot = tr("Redo");
        else if (isPaste(key))
            entry.clipboardAt = clipboardChanges();
        break;
    }
    case QEvent::KeyRelease:
        break;
    case QEvent::InputMethod:
        // What it composes is shown in the text, committed or not.
        entry.types = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto &mouse = static_cast<const QMouseEvent &>(event);
        if (event.type() == QEvent::MouseMove && mouse.buttons() == Qt::NoButton)
            return;
        entry.pointer = true;
        // The middle button pastes the text selected last, anywhere on the screen.
        const bool pastes = mouse.button() == Qt::MiddleButton && event.type() == QEvent::MouseButtonPress;
        entry.types = pastes;
        entry.cannot = pastes ? tr("a paste with the middle button") : tr("a click");
        break;
    }
    default:
        return;
    }
    entry.event = std::shared_ptr<const QEvent>(event.clone());
    entry.byInput = true;
    // A click is told once its mark shows whether it is kept as the place it led to.
    const bool notRepeatable = !entry.pointer && (!entry.cannot.isEmpty() || entry.clipboardAt);
    append(std::move(entry));
    if (notRepeatable)
        emit notRepeatableKept();
}

void InputJournal::callHanded(const QString &method, const QVariantList &args)
{
    Entry entry;
    entry.cannot = callNotDoneAgain(method);
    if (entry.cannot.isEmpty() && !callsDoneAgain().contains(method))
        return;
    entry.method = method;
    entry.args = args;
    entry.types = true;
    const bool notRepeatable = !entry.cannot.isEmpty();
    append(std::move(entry));
    if (notRepeatable)
        emit notRepeatableKept();
}

void InputJournal::otherHanded(const QString &cannot)
{
    Entry entry;
    entry.cannot = cannot;
    entry.types = true;
    append(std::move(entry));
    emit notRepeatableKept();
}

void InputJournal::markReached(quint64 markPosition, const std::optional<QVariantMap> &place)
{
    const quint64 lastMark = std::exchange(m_lastMark, std::max(m_lastMark, markPosition));
    if (markPosition <= lastMark)
        return;
    // The run the mark closes, among what the running page took: entries are kept in the
    // order of their positions.
    const auto handed = m_entries.begin() + qsizetype(m_handed);
    const auto first = std::find_if(m_entries.begin(), handed, [&](const Entry &e) { return e.position > lastMark; });
    const auto end = std::find_if(first, handed, [&](const Entry &e) { return e.position > markPosition; });
    // Only input that moved the caret, a click among it, is kept as the place it led to: a
    // call or a typed key in the run may have come before or after the click.
    const bool clicked = std::any_of(first, end, [](const Entry &e) { return e.pointer; });
    const bool onlyMoves = std::all_of(first, end, [](const Entry &e) { return e.event && !e.types; });
    if (clicked && (!place || !onlyMoves))
        emit notRepeatableKept();
    if (first == end || !clicked || !onlyMoves || !place)
        return;
    Entry moved;
    moved.method = QStringLiteral("setPlace");
    moved.args = {*place, 0};
    moved.position = markPosition;
    moved.byInput = true;
    const qsizetype runLength = std::distance(first, end);
    const auto at = m_entries.erase(first, end);
    m_entries.insert(at, std::move(moved));
    m_handed -= size_t(runLength - 1);
}

void InputJournal::textRead(const Cut &cut)
{
    // What the read holds goes, and with it the releases of keys pressed before it (a key
    // comes up after the mark handed behind its press): they do nothing without the press.
    std::vector<const QKeyEvent *> pressed;
    const auto isReadOrItsRelease = [&](const Entry &e) {
        if (e.byInput ? e.position <= cut.inputUpTo : e.position <= cut.callsUpTo)
            return true;
        if (!e.event)
            return false;
        const auto *key = e.event->type() == QEvent::KeyPress || e.event->type() == QEvent::KeyRelease
            ? static_cast<const QKeyEvent *>(e.event.get())
            : nullptr;
        if (!key)
            return false;
        if (key->type() == QEvent::KeyPress) {
            pressed.push_back(key);
            return false;
        }
        const auto press = std::find_if(pressed.cbegin(), pressed.cend(), [&](const QKeyEvent *p) {
            return p->key() == key->key() && p->nativeScanCode() == key->nativeScanCode();
        });
        if (press == pressed.cend())
            return true;
        pressed.erase(press);
        return false;
    };
    const auto handed = m_entries.begin() + qsizetype(m_handed);
    const auto kept = std::remove_if(m_entries.begin(), handed, isReadOrItsRelease);
    const qsizetype removed = std::distance(kept, handed);
    m_entries.erase(kept, handed);
    m_handed -= size_t(removed);
}

void InputJournal::clear()
{
    m_entries.clear();
    m_handed = 0;
}

void InputJournal::pageEnded()
{
    m_handed = 0;
    // The page that comes next takes marks from its start on.
    m_pageStart = m_lastMark = m_position;
}

QString InputJournal::whyNotAgain() const
{
    if (!hasWaiting())
        return {};
    const Entry &next = nextWaiting();
    if (!next.cannot.isEmpty())
        return next.cannot;
    if (next.clipboardAt && *next.clipboardAt != clipboardChanges())
        return tr("a paste (what was copied has changed since)");
    return {};
}

bool InputJournal::handNextAgain(const std::function<bool()> &hand)
{
    m_handingAgain = true;
    const bool handed = hand();
    m_handingAgain = false;
    if (handed)
        handedAgain();
    return handed;
}

void InputJournal::handedAgain()
{
    if (!hasWaiting())
        return;
    m_entries[m_handed].position = ++m_position;
    ++m_handed;
}

QString InputJournal::waitingText() const
{
    QString text;
    for (size_t i = m_handed; i < m_entries.size(); ++i)
        if (m_entries[i].event)
            text += readableText(*m_entries[i].event);
    return text;
}

void InputJournal::leaveOutNext()
{
    if (!hasWaiting())
        return;
    auto first = m_entries.begin() + qsizetype(m_handed);
    auto end = std::find_if(first + 1, m_entries.end(), [](const Entry &e) { return e.cannot.isEmpty(); });
    m_entries.erase(first, end);
}

void InputJournal::dropWaiting()
{
    m_entries.erase(m_entries.begin() + qsizetype(m_handed), m_entries.end());
}

bool InputJournal::typesAnything() const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [](const Entry &e) { return e.types; });
}

} // namespace Markloom
