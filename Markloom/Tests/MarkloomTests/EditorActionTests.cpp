/*
 * Pins down the table of editor actions: its order, labels, shortcuts and match types. The data
 * rows are numbered as they are added and compared with the entry at the same position in
 * allActions(), so moving an action means moving its row. Further tests check that the partial
 * lists join up to the full one, and which actions count as active for a given block type and
 * level.
 */
#include "Markloom/EditorAction.h"

#include <QSet>
#include <QTest>

using namespace Markloom;

class EditorActionTests : public QObject {
    Q_OBJECT
private slots:
    void rowsInOrder_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("group");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<QString>("matchType");
        QTest::addColumn<int>("matchLevel");
        QTest::addColumn<QString>("symbol");

        // Counts the rows, so the order of the calls below is the expected order of the actions. A
        // row put in the middle shifts the index of those after it.
        int next = 0;
        // Adds one expected action. The id serves as the row's tag and is read back from there, so
        // it has no column. Empty text stands for no shortcut, no match type or no symbol.
        const auto row = [&next](const char *id, const char *label, EditorActionGroup group, const char *shortcut,
                            const char *matchType, int level, const char *symbol) {
            QTest::newRow(id) << next++ << QString::fromUtf8(label) << int(group) << QKeySequence(QString::fromLatin1(shortcut))
                              << QString::fromLatin1(matchType) << level << QString::fromLatin1(symbol);
        };
        using G = EditorActionGroup;
        row("bold", "Bold", G::InlineMark, "Ctrl+B", "", 0, "bold");
        row("italic", "Italic", G::InlineMark, "Ctrl+I", "", 0, "italic");
        // Ctrl+Shift+U starts the input method's Unicode entry: the table's free default.
        row("strikethrough", "Strikethrough", G::InlineMark, "Ctrl+Shift+X", "", 0, "strikethrough");
        row("code", "Code", G::InlineMark, "Ctrl+K", "", 0, "chevron.left.forwardslash.chevron.right");
        row("paragraph", "Paragraph", G::Paragraph, "", "paragraph", 0, "");
        // Command-Control-digit would be a Super combination: Ctrl+Alt+digit instead.
        for (int level = 1; level <= 6; ++level) {
            // Level 2, for example, gives the id "heading2", the label "Heading 2" and the
            // shortcut Ctrl+Alt+2.
            const QByteArray id = "heading" + QByteArray::number(level);
            const QByteArray label = "Heading " + QByteArray::number(level);
            const QByteArray keys = "Ctrl+Alt+" + QByteArray::number(level);
            row(id.constData(), label.constData(), G::Heading, keys.constData(), "heading", level, "");
        }
        row("bulletList", "Bullet List", G::List, "Ctrl+Alt+8", "bullet_list", 0, "");
        row("orderedList", "Ordered List", G::List, "Ctrl+Alt+7", "ordered_list", 0, "");
        row("taskList", "Task List", G::List, "Ctrl+Alt+9", "task_list", 0, "");
        row("codeBlock", "Code Block", G::Block, "", "code_block", 0, "");
        row("blockquote", "Blockquote", G::Block, "Ctrl+Alt+B", "blockquote", 0, "");
        // Shares its label and match type with "codeBlock" above; only the id, group and shortcut
        // differ. Both are therefore active inside a code block.
        row("insertCodeBlock", "Code Block", G::Insert, "Ctrl+Alt+C", "code_block", 0, "");
        row("insertHR", "Horizontal Rule", G::Insert, "Ctrl+Alt+-", "", 0, "");
        // Ctrl+Alt+T opens a terminal on most desktops.
        row("insertTable", "Table", G::Insert, "Ctrl+Alt+G", "", 0, "");
        row("insertLink", "Link", G::Insert, "Ctrl+Alt+K", "", 0, "");
        row("insertWikiLink", "Wikilink", G::Insert, "Ctrl+Alt+Shift+K", "", 0, "");
        row("insertMathBlock", "Math Block", G::Insert, "Ctrl+Alt+M", "", 0, "");
    }

    void rowsInOrder()
    {
        QFETCH(int, index);
        QFETCH(QString, label);
        QFETCH(int, group);
        QFETCH(QKeySequence, shortcut);
        QFETCH(QString, matchType);
        QFETCH(int, matchLevel);
        QFETCH(QString, symbol);

        const EditorAction &action = EditorAction::allActions().at(index);
        QCOMPARE(action.id, QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(action.label, label);
        QCOMPARE(int(action.group), group);
        QCOMPARE(action.keySequence(), shortcut);
        // An action has a key exactly when its row has a shortcut, and the modifiers follow the
        // same rule: without a key there must be none left over.
        QCOMPARE(action.key.has_value(), !shortcut.isEmpty());
        QCOMPARE(action.modifiers == Platform::ShortcutModifiers(), shortcut.isEmpty());
        // An absent match type reads as empty text here, to match the empty column in the table.
        QCOMPARE(action.matchType.value_or(QString()), matchType);
        QCOMPARE(action.matchLevel, matchLevel);
        QCOMPARE(action.symbolName.value_or(QString()), symbol);
    }

    void tablesJoinInOrder()
    {
        QStringList ids;
        for (const EditorAction &action : EditorAction::allActions())
            ids << action.id;
        // 22 is 4 inline marks, 12 block types and 6 inserts. The set below has the same size only
        // if no id occurs twice.
        QCOMPARE(ids.size(), 22);
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 22);

        QList<qsizetype> groupSizes;
        QList<EditorAction> joined;
        for (const QList<EditorAction> &group : EditorAction::blockTypeGroups()) {
            groupSizes << group.size();
            joined << group;
        }
        // One paragraph, six headings, three lists and two blocks, together the 12 block types.
        QCOMPARE(groupSizes, (QList<qsizetype>{1, 6, 3, 2}));
        QCOMPARE(joined, EditorAction::allBlockTypes());
        // The three slices cover the full list without gap or overlap: positions 0 to 3, 4 to 15,
        // and 16 to the end. A new action in one of the groups changes these numbers.
        QCOMPARE(EditorAction::allActions().mid(0, 4), EditorAction::inlineMarks());
        QCOMPARE(EditorAction::allActions().mid(4, 12), EditorAction::allBlockTypes());
        QCOMPARE(EditorAction::allActions().mid(16), EditorAction::inserts());
        // Built once: every read is the same list.
        QCOMPARE(&EditorAction::allActions(), &EditorAction::allActions());
    }

    void activeActions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("active");
        QTest::newRow("heading 2") << "heading" << 2 << QStringList{"heading2"};
        // The headings carry the levels 1 to 6, so 0 and 7, just outside, match none of them.
        QTest::newRow("heading level 0") << "heading" << 0 << QStringList{};
        QTest::newRow("heading level 7") << "heading" << 7 << QStringList{};
        // The paragraph's own match level is 0, yet it is active at level 3: the level counts for
        // headings and is ignored here.
        QTest::newRow("paragraph ignores level") << "paragraph" << 3 << QStringList{"paragraph"};
        QTest::newRow("code block") << "code_block" << 0 << QStringList{"codeBlock", "insertCodeBlock"};
        QTest::newRow("task list") << "task_list" << 0 << QStringList{"taskList"};
        QTest::newRow("unknown type") << "table" << 0 << QStringList{};
        QTest::newRow("case counts") << "Paragraph" << 0 << QStringList{};
        QTest::newRow("mark name is no block") << "bold" << 0 << QStringList{};
    }

    void activeActions()
    {
        QFETCH(QString, type);
        QFETCH(int, level);
        QFETCH(QStringList, active);
        QStringList found;
        // Collects the ids in table order, so a row that expects several has to list them in that
        // order, "codeBlock" before "insertCodeBlock".
        for (const EditorAction &action : EditorAction::allActions()) {
            if (action.isActive(type, level))
                found << action.id;
        }
        QCOMPARE(found, active);
    }
};

QObject *makeEditorActionTests() { return new EditorActionTests; }

#include "EditorActionTests.moc"
