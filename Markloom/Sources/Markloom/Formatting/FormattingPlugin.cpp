/*
 * Turns formatting commands into calls to the page. pageCall() maps an EditorAction to a page
 * method and its arguments; performEditorAction() sends that call at once, while
 * jsConfigFragment() gives the page the same call beside the action's key, so both routes run the
 * same command. The named methods skip the mapping and send their call directly. The history state
 * flows the other way, from the page's event into m_history.
 */
#include "Markloom/Formatting/FormattingPlugin.h"

#include <QHash>
#include <QKeySequence>

#include <utility>

namespace Markloom {

FormattingPlugin::HistoryState FormattingPlugin::HistoryState::decode(const Decoder &decoder)
{
    // Both flags are required; a decoding error is not caught here and passes to the caller.
    const KeyedContainer container = decoder.container();
    return {container.decode<bool>(QStringLiteral("canUndo")), container.decode<bool>(QStringLiteral("canRedo"))};
}

FormattingPlugin::FormattingPlugin(QObject *parent)
    : BasePlugin(parent)
{
}

FormattingPlugin::~FormattingPlugin() = default;

void FormattingPlugin::registerJSEventSubscriptions()
{
    // Replaces both flags together and emits no signal, so whoever shows them has to ask canUndo()
    // and canRedo() when needed.
    onJSEvent<HistoryState>([this](const HistoryState &state) { m_history = state; });
}

void FormattingPlugin::send(const QString &method, const QVariantList &args)
{
    if (WebViewBridge *bridge = this->bridge())
        bridge->call(method, args);
}

void FormattingPlugin::applyFormat(const QString &mark) { send(QStringLiteral("applyFormat"), {mark}); }
void FormattingPlugin::insertHeading(int level) { send(QStringLiteral("insertHeading"), {level}); }
void FormattingPlugin::setParagraph() { send(QStringLiteral("setBlockTypeParagraph")); }
void FormattingPlugin::toggleList(const QString &kind) { send(QStringLiteral("toggleList"), {kind}); }
void FormattingPlugin::toggleCodeBlock() { send(QStringLiteral("toggleCodeBlock")); }
void FormattingPlugin::toggleBlockquote() { send(QStringLiteral("toggleBlockquote")); }
void FormattingPlugin::insertCodeBlock() { send(QStringLiteral("insertCodeBlock")); }
void FormattingPlugin::insertHorizontalRule() { send(QStringLiteral("insertHorizontalRule")); }
void FormattingPlugin::insertTable() { send(QStringLiteral("insertTable")); }
void FormattingPlugin::insertLink() { send(QStringLiteral("insertLink")); }
void FormattingPlugin::insertWikiLink() { send(QStringLiteral("insertWikiLink")); }
void FormattingPlugin::insertMathBlock() { send(QStringLiteral("insertMathBlock")); }
// A key from the "commandKeys" table is run by the page itself and does not come through here, so
// historyStepSent() tells only of steps sent from this side.
void FormattingPlugin::undo()
{
    send(QStringLiteral("undo"));
    emit historyStepSent();
}

void FormattingPlugin::redo()
{
    send(QStringLiteral("redo"));
    emit historyStepSent();
}

void FormattingPlugin::selectAll()
{
    send(QStringLiteral("selectAll"));
}

std::optional<FormattingPlugin::PageCall> FormattingPlugin::pageCall(const EditorAction &action)
{
    switch (action.group) {
    case EditorActionGroup::InlineMark:
        // The action's id is itself the argument the page receives, so renaming an id changes what
        // the page is asked for.
        return PageCall{QStringLiteral("applyFormat"), {action.id}};
    case EditorActionGroup::Paragraph:
        return PageCall{QStringLiteral("setBlockTypeParagraph"), {}};
    case EditorActionGroup::Heading:
        return PageCall{QStringLiteral("insertHeading"), {action.matchLevel}};
    case EditorActionGroup::List:
        // Without a match type there is no kind of list to name, and the optional must hold a
        // value before it is dereferenced below.
        if (!action.matchType)
            return std::nullopt;
        return PageCall{QStringLiteral("toggleList"), {*action.matchType}};
    case EditorActionGroup::Block:
        // Any id in this group other than "codeBlock" ends as a blockquote, so a further block
        // action needs its own branch here.
        return PageCall{action.id == u"codeBlock" ? QStringLiteral("toggleCodeBlock") : QStringLiteral("toggleBlockquote"), {}};
    case EditorActionGroup::Insert:
        break;
    }
    // The ids equal the page's method names except "insertHR", which becomes insertHorizontalRule.
    // An id absent from this table yields no call, so performEditorAction() does nothing for it
    // and jsConfigFragment() gives it no key.
    static const QHash<QString, QString> inserts{
        {QStringLiteral("insertCodeBlock"), QStringLiteral("insertCodeBlock")},
        {QStringLiteral("insertHR"), QStringLiteral("insertHorizontalRule")},
        {QStringLiteral("insertTable"), QStringLiteral("insertTable")},
        {QStringLiteral("insertLink"), QStringLiteral("insertLink")},
        {QStringLiteral("insertWikiLink"), QStringLiteral("insertWikiLink")},
        {QStringLiteral("insertMathBlock"), QStringLiteral("insertMathBlock")},
    };
    const auto method = inserts.constFind(action.id);
    if (method == inserts.constEnd())
        return std::nullopt;
    return PageCall{*method, {}};
}

void FormattingPlugin::performEditorAction(const EditorAction &action)
{
    if (const auto call = pageCall(action))
        send(call->method, call->args);
}

namespace {

// A key of the "commandKeys" table: the key's lower-case character, its modifiers and
// the call it makes.
QVariantMap commandKey(QKeyCombination combination, const FormattingPlugin::PageCall &call)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // Qt's code for a letter key is its upper-case character: Qt::Key_B is 0x42, "B", which
    // becomes "b". The cast keeps the low 16 bits only, so callers must pass character keys;
    // Qt::Key_Escape, 0x01000000, would come out as the character 0.
    return {
        {QStringLiteral("key"), QString(QChar(char16_t(combination.key()))).toLower()},
        {QStringLiteral("ctrl"), modifiers.testFlag(Qt::ControlModifier)},
        {QStringLiteral("alt"), modifiers.testFlag(Qt::AltModifier)},
        {QStringLiteral("shift"), modifiers.testFlag(Qt::ShiftModifier)},
        {QStringLiteral("meta"), modifiers.testFlag(Qt::MetaModifier)},
        {QStringLiteral("method"), call.method},
        {QStringLiteral("args"), call.args},
    };
}

} // namespace

QVariantMap FormattingPlugin::jsConfigFragment() const
{
    QVariantList keys;
    for (const EditorAction &action : EditorAction::allActions()) {
        const QKeySequence sequence = action.keySequence();
        const auto call = pageCall(action);
        // An action enters the table only with both a key and a call; an empty sequence has no
        // first combination to describe.
        if (!sequence.isEmpty() && call)
            keys.append(commandKey(sequence[0], *call));
    }
    // Undo and Redo are the page's history wherever the keyboard is in the note (a
    // formula's source, whose field would otherwise take them as its own), by every key
    // the platform gives them.
    for (const auto &[standard, method] : {std::pair{QKeySequence::Undo, "undo"}, std::pair{QKeySequence::Redo, "redo"}}) {
        // A platform may bind several sequences to one standard key, and each that passes the test
        // below gets its own entry with the same method.
        for (const QKeySequence &sequence : QKeySequence::keyBindings(standard)) {
            const QKeyCombination combination = sequence[0];
            // An entry describes one combination, so sequences of several strokes are left out. Qt
            // numbers its non-character keys from Qt::Key_Escape up: Ctrl+Z passes, as Qt::Key_Z
            // is 0x5a, while Alt+Backspace does not, as Qt::Key_Backspace is 0x01000003 and
            // commandKey() could not write it as a character.
            if (sequence.count() == 1 && combination.key() < Qt::Key_Escape)
                keys.append(commandKey(combination, {QString::fromLatin1(method), {}}));
        }
    }
    return {{QStringLiteral("commandKeys"), keys}};
}

} // namespace Markloom
