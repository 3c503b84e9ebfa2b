/*
 * Builds the fixed tables of editor commands and answers two questions about them: which command a
 * key press means, and whether a command matches the current block. Each group has its own table,
 * and the combined lists are joined from copies of those, so the first key lookup builds every
 * list it needs. Rows fill EditorAction by position: id, label, group, key, modifiers, match type,
 * heading level, symbol. A new field in the middle of the struct would therefore shift every row.
 */
#include "Markloom/EditorAction.h"

#include <QCoreApplication>

namespace Markloom {
namespace {

using Platform::ShortcutModifier;
using Platform::ShortcutModifiers;

// Each later set builds on one above it, so this order has to stay.
const ShortcutModifiers command(ShortcutModifier::Command);
const ShortcutModifiers commandShift = command | ShortcutModifier::Shift;
const ShortcutModifiers commandOption = command | ShortcutModifier::Option;
const ShortcutModifiers commandControl = command | ShortcutModifier::Control;
const ShortcutModifiers commandOptionShift = commandOption | ShortcutModifier::Shift;

// Translates at run time a text that the caller has marked with QT_TRANSLATE_NOOP. The marker only
// lets the translation tools find the literal; its context must equal the one used here, or the
// lookup falls back to the English text.
QString title(const char *english)
{
    return QCoreApplication::translate("Markloom::EditorAction", english);
}

// Appends the lists in argument order. The result holds copies, so it does not depend on the
// source tables afterwards.
template <typename... Lists>
QList<EditorAction> joined(const Lists &...lists)
{
    QList<EditorAction> all;
    (all.append(lists), ...);
    return all;
}

} // namespace

bool EditorAction::isActive(const QString &type, int level) const
{
    // Inline marks and most inserts stop here. insertCodeBlock does carry a match type, so in a
    // "code_block" both it and codeBlock are active.
    if (!matchType)
        return false;
    // All six heading rows share one type, so only the level tells them apart: "heading" at level
    // 2 activates heading2 alone. For other types the level is ignored.
    if (*matchType == u"heading")
        return type == u"heading" && level == matchLevel;
    return type == *matchType;
}

QKeySequence EditorAction::keySequence() const
{
    return key ? Platform::Shortcuts::keySequence(*key, modifiers) : QKeySequence();
}

const QList<EditorAction> &EditorAction::inlineMarks()
{
    static const QList<EditorAction> table{
        {"bold", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Bold")), EditorActionGroup::InlineMark, QChar('b'), command, {}, 0, QStringLiteral("bold")},
        {"italic", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Italic")), EditorActionGroup::InlineMark, QChar('i'), command, {}, 0, QStringLiteral("italic")},
        {"strikethrough", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Strikethrough")), EditorActionGroup::InlineMark, QChar('u'), commandShift, {}, 0,
         QStringLiteral("strikethrough")},
        {"code", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Code")), EditorActionGroup::InlineMark, QChar('k'), command, {}, 0,
         QStringLiteral("chevron.left.forwardslash.chevron.right")},
    };
    return table;
}

const QList<EditorAction> &EditorAction::paragraph()
{
    static const QList<EditorAction> table{
        {"paragraph", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Paragraph")), EditorActionGroup::Paragraph, {}, {}, QStringLiteral("paragraph"), 0, {}},
    };
    return table;
}

const QList<EditorAction> &EditorAction::headings()
{
    // A lambda fills the table so that the loop runs once, inside the static's initialisation.
    static const QList<EditorAction> table = [] {
        QList<EditorAction> rows;
        for (int level = 1; level <= 6; ++level) {
            // Level 2 gives the id "heading2", a title in which %n has become 2, and the key '2'
            // with Command and Control. The key is computed as a single character from '0', which
            // works only while levels stay below 10.
            rows.append({QStringLiteral("heading%1").arg(level),
                         QCoreApplication::translate("Markloom::EditorAction", "Heading %n", nullptr, level),
                         EditorActionGroup::Heading, QChar(u'0' + level), commandControl,
                         QStringLiteral("heading"), level, {}});
        }
        return rows;
    }();
    return table;
}

const QList<EditorAction> &EditorAction::lists()
{
    static const QList<EditorAction> table{
        {"bulletList", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Bullet List")), EditorActionGroup::List, QChar('8'), commandOption,
         QStringLiteral("bullet_list"), 0, {}},
        {"orderedList", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Ordered List")), EditorActionGroup::List, QChar('7'), commandOption,
         QStringLiteral("ordered_list"), 0, {}},
        {"taskList", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Task List")), EditorActionGroup::List, QChar('9'), commandOption,
         QStringLiteral("task_list"), 0, {}},
    };
    return table;
}

const QList<EditorAction> &EditorAction::blocks()
{
    static const QList<EditorAction> table{
        {"codeBlock", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Code Block")), EditorActionGroup::Block, {}, {}, QStringLiteral("code_block"), 0, {}},
        {"blockquote", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Blockquote")), EditorActionGroup::Block, QChar('b'), commandOption,
         QStringLiteral("blockquote"), 0, {}},
    };
    return table;
}

// insertCodeBlock shares its title and match type with the codeBlock row, so id and group are what
// separate them. The key 'k' appears in both rows for links and is told apart by Shift; inline
// code uses it with Command alone.
const QList<EditorAction> &EditorAction::inserts()
{
    static const QList<EditorAction> table{
        {"insertCodeBlock", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Code Block")), EditorActionGroup::Insert, QChar('c'), commandOption,
         QStringLiteral("code_block"), 0, {}},
        {"insertHR", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Horizontal Rule")), EditorActionGroup::Insert, QChar('-'), commandOption, {}, 0, {}},
        {"insertTable", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Table")), EditorActionGroup::Insert, QChar('t'), commandOption, {}, 0, {}},
        {"insertLink", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Link")), EditorActionGroup::Insert, QChar('k'), commandOption, {}, 0, {}},
        {"insertWikiLink", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Wikilink")), EditorActionGroup::Insert, QChar('k'), commandOptionShift, {}, 0, {}},
        {"insertMathBlock", title(QT_TRANSLATE_NOOP("Markloom::EditorAction", "Math Block")), EditorActionGroup::Insert, QChar('m'), commandOption, {}, 0, {}},
    };
    return table;
}

const QList<QList<EditorAction>> &EditorAction::blockTypeGroups()
{
    static const QList<QList<EditorAction>> groups{paragraph(), headings(), lists(), blocks()};
    return groups;
}

const QList<EditorAction> &EditorAction::allBlockTypes()
{
    // Same groups in the same order as blockTypeGroups; a group added to one has to be added to
    // the other to keep the flat and grouped lists in step.
    static const QList<EditorAction> table = joined(paragraph(), headings(), lists(), blocks());
    return table;
}

const QList<EditorAction> &EditorAction::allActions()
{
    // The order matters to forKey, which returns the first match: if two rows had the same keys,
    // the earlier one would win.
    static const QList<EditorAction> table = joined(inlineMarks(), allBlockTypes(), inserts());
    return table;
}

std::optional<EditorAction> EditorAction::forKey(QKeyCombination pressed)
{
    for (const EditorAction &action : allActions()) {
        const QKeySequence keys = action.keySequence();
        // Rows without a key, such as paragraph, give an empty sequence and are skipped before its
        // first entry is read. Only that first key combination is compared.
        if (!keys.isEmpty() && keys[0] == pressed)
            return action;
    }
    return std::nullopt;
}

} // namespace Markloom
