/*
 * Checks small conversions that tabs rely on: an address without its fragment, a tab's id as text,
 * and a menu shortcut read from the user's stored entries. The parsing rows settle which entries
 * are valid, and the last test builds on them when it expects an unusable entry to leave the
 * default shortcut in place.
 */
#include "WorkspaceTests.h"

#include "Core/Models/TabAddress.h"
#include "Core/Workspace/TabMenuCommand.h"

#include <QTest>

using namespace Tessaryn;
using Platform::ShortcutModifier;

void TabAddressTests::withoutFragment_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QUrl>("expected");
    QTest::newRow("query and fragment") << QUrl("file:///a/b.md?x=1#head") << QUrl("file:///a/b.md?x=1");
    QTest::newRow("no fragment") << QUrl("file:///a/b.md") << QUrl("file:///a/b.md");
    // QUrl counts an empty fragment as present, so the bare "#" has to go too, or hasFragment
    // would still be true.
    QTest::newRow("empty fragment") << QUrl("file:///a/b.md#") << QUrl("file:///a/b.md");
    QTest::newRow("internal") << QUrl("tessaryn://draft#x") << QUrl("tessaryn://draft");
}

void TabAddressTests::withoutFragment()
{
    QFETCH(QUrl, url);
    QFETCH(QUrl, expected);
    QCOMPARE(Tessaryn::withoutFragment(url), expected);
    QVERIFY(!Tessaryn::withoutFragment(url).hasFragment());
}

void TabAddressTests::tabKeyIsTheUpperCaseUUID()
{
    const Panorel::TabID id;
    const QString key = tabKey(id);
    QCOMPARE(key, key.toUpper());
    // 36 characters are 32 hexadecimal digits and four hyphens, so the key has no braces around
    // it.
    QCOMPARE(key.size(), 36);
    QCOMPARE(QUuid::fromString(key), id.uuid());
}

void TabAddressTests::userKeyEquivalents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("command t") << "@t" << true << "t" << int(ShortcutModifier::Command);
    QTest::newRow("three modifiers")
        << "^$@t" << true << "t"
        << int(ShortcutModifier::Control | ShortcutModifier::Shift | ShortcutModifier::Command);
    QTest::newRow("option command x") << "@~x" << true << "x" << int(ShortcutModifier::Option | ShortcutModifier::Command);
    // The second "@" adds nothing, and the key keeps its case: "T" does not bring Shift with it.
    QTest::newRow("repeated sign") << "@@T" << true << "T" << int(ShortcutModifier::Command);
    // "e" with a combining accent is two code units but one character to the user, so it counts as
    // a single key, unlike "tt".
    QTest::newRow("combined character") << QString::fromUtf8("@e\u0301") << true << QString::fromUtf8("e\u0301")
                                        << int(ShortcutModifier::Command);
    QTest::newRow("no key") << "@" << false << "" << 0;
    QTest::newRow("empty") << "" << false << "" << 0;
    QTest::newRow("two keys") << "@tt" << false << "" << 0;
}

void TabAddressTests::userKeyEquivalents()
{
    QFETCH(QString, text);
    QFETCH(bool, parses);
    QFETCH(QString, key);
    QFETCH(int, modifiers);
    const auto shortcut = KeyboardShortcut::fromUserKeyEquivalent(text);
    QCOMPARE(shortcut.has_value(), parses);
    if (shortcut) {
        QCOMPARE(shortcut->key, key);
        QCOMPARE(int(shortcut->modifiers), modifiers);
    }
}

void TabAddressTests::effectiveShortcutHonoursUserEntry()
{
    const QVariantMap equivalents{{QStringLiteral("New Draft"), QStringLiteral("@$n")},
                                  {QStringLiteral("New Tab"), QStringLiteral("@tt")},
                                  {QStringLiteral("Split Down"), 5}};
    const KeyboardShortcut draft = TabMenuCommands::effectiveShortcut(TabMenuCommand::newDraft, equivalents);
    QCOMPARE(draft, (KeyboardShortcut{QStringLiteral("n"), ShortcutModifier::Shift | ShortcutModifier::Command}));
    // None of these has a usable entry: New Tab's names two keys, Split Down's is a number and
    // Split Right has none.
    for (const TabMenuCommand other : {TabMenuCommand::newTab, TabMenuCommand::splitRight, TabMenuCommand::splitDown})
        QCOMPARE(TabMenuCommands::effectiveShortcut(other, equivalents), TabMenuCommands::defaultShortcut(other));
}
