#include "Markloom/EditorAction.h"

#include <QCoreApplication>

namespace Markloom {
namespace {

using Platform::ShortcutModifier;
using Platform::ShortcutModifiers;

const ShortcutModifiers command(ShortcutModifier::Command);
const ShortcutModifiers commandShift = command | ShortcutModifier::Shift;
const ShortcutModifiers commandOption = command | ShortcutModifier::Option;
const ShortcutModifiers commandControl = command | ShortcutModifier::Control;
const ShortcutModifiers commandOptionShift = commandOption | ShortcutModifier::Shift;

QString title(const char *english)
{
    return QCoreApplication::translate("Markloom::EditorAction", english);
}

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
    if (!matchType)
        return false;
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
        {"bold", title("Bold"), EditorActionGroup::InlineMark, QChar('b'), command, {}, 0, QStringLiteral("bold")},
        {"italic", title("Italic"), EditorActionGroup::InlineMark, QChar('i'), command, {}, 0, QStringLiteral("italic")},
        {"strikethrough", title("Strikethrough"), EditorActionGroup::InlineMark, QChar('u'), commandShift, {}, 0,
         QStringLiteral("strikethrough")},
        {"code", title("Code"), EditorActionGroup::InlineMark, QChar('k'), command, {}, 0,
         QStringLiteral("chevron.left.forwardslash.chevron.right")},
    };
    return table;
}

const QList<EditorAction> &EditorAction::paragraph()
{
    static const QList<EditorAction> table{
        {"paragraph", title("Paragraph"), EditorActionGroup::Paragraph, {}, {}, QStringLiteral("paragraph"), 0, {}},
    };
    return table;
}

const QList<EditorAction> &EditorAction::headings()
{
    static const QList<EditorAction> table = [] {
        QList<EditorAction> rows;
        for (int level = 1; level <= 6; ++level) {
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
        {"bulletList", title("Bullet List"), EditorActionGroup::List, QChar('8'), commandOption,
         QStringLiteral("bullet_list"), 0, {}},
        {"orderedList", title("Ordered List"), EditorActionGroup::List, QChar('7'), commandOption,
         QStringLiteral("ordered_list"), 0, {}},
        {"taskList", title("Task List"), EditorActionGroup::List, QChar('9'), commandOption,
         QStringLiteral("task_list"), 0, {}},
    };
    return table;
}

const QList<EditorAction> &EditorAction::blocks()
{
    static const QList<EditorAction> table{
        {"codeBlock", title("Code Block"), EditorActionGroup::Block, {}, {}, QStringLiteral("code_block"), 0, {}},
        {"blockquote", title("Blockquote"), EditorActionGroup::Block, QChar('b'), commandOption,
         QStringLiteral("blockquote"), 0, {}},
    };
    return table;
}

const QList<EditorAction> &EditorAction::inserts()
{
    static const QList<EditorAction> table{
        {"insertCodeBlock", title("Code Block"), EditorActionGroup::Insert, QChar('c'), commandOption,
         QStringLiteral("code_block"), 0, {}},
        {"insertHR", title("Horizontal Rule"), EditorActionGroup::Insert, QChar('-'), commandOption, {}, 0, {}},
        {"insertTable", title("Table"), EditorActionGroup::Insert, QChar('t'), commandOption, {}, 0, {}},
        {"insertLink", title("Link"), EditorActionGroup::Insert, QChar('k'), commandOption, {}, 0, {}},
        {"insertWikiLink", title("Wikilink"), EditorActionGroup::Insert, QChar('k'), commandOptionShift, {}, 0, {}},
        {"insertMathBlock", title("Math Block"), EditorActionGroup::Insert, QChar('m'), commandOption, {}, 0, {}},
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
    static const QList<EditorAction> table = joined(paragraph(), headings(), lists(), blocks());
    return table;
}

const QList<EditorAction> &EditorAction::allActions()
{
    static const QList<EditorAction> table = joined(inlineMarks(), allBlockTypes(), inserts());
    return table;
}

} // namespace Markloom
