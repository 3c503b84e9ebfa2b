#pragma once

#include "Platform/Shortcuts.h"

#include <QChar>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <optional>

namespace Markloom {

// The kind of an editor command, which decides how the formatting plugin sends it.
enum class EditorActionGroup {
    InlineMark, // a character mark toggled on the selection
    Paragraph,  // the block becomes a plain paragraph
    Heading,    // the block becomes a heading
    List,       // a kind of list is toggled
    Block,      // a block container is toggled
    Insert,     // a new element is inserted at the caret
};

// One formatting command of the editor: the shared vocabulary of the formatting
// plugin, the context menu, the main menu and the block-type picker. The records are
// fixed and read from the static tables below, each built once on first use (titles
// keep the language current at that moment). Lists of actions use `id` as identity.
struct EditorAction {
    QString id;
    QString label;
    EditorActionGroup group = EditorActionGroup::Insert;
    std::optional<QChar> key;             // lower-case key equivalent
    Platform::ShortcutModifiers modifiers; // empty where there is no key
    std::optional<QString> matchType;      // the page block type this action stands for
    int matchLevel = 0;                    // heading level 1 … 6; 0 for every other action
    std::optional<QString> symbolName;     // symbol shown beside the title in menus

    // Whether the action is in effect in a block of the page's type and level: the
    // level counts for headings only; actions without a match type are never active.
    bool isActive(const QString &type, int level) const;
    // The key equivalent as pressed on Linux (empty without a key), through the
    // shared shortcut table.
    QKeySequence keySequence() const;

    friend bool operator==(const EditorAction &, const EditorAction &) = default;

    static const QList<EditorAction> &inlineMarks();
    static const QList<EditorAction> &paragraph();
    static const QList<EditorAction> &headings();
    static const QList<EditorAction> &lists();
    static const QList<EditorAction> &blocks();
    static const QList<EditorAction> &inserts();
    // paragraph, headings, lists, blocks.
    static const QList<QList<EditorAction>> &blockTypeGroups();
    // paragraph, headings, lists and blocks in one list.
    static const QList<EditorAction> &allBlockTypes();
    // inlineMarks, allBlockTypes, inserts.
    static const QList<EditorAction> &allActions();
    // The action whose key equivalent is this key press, if any.
    static std::optional<EditorAction> forKey(QKeyCombination pressed);
};

} // namespace Markloom
