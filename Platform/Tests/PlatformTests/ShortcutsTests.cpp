/*
 * Runs a table of keys and modifiers through the translation to a Qt key sequence. The rows go
 * from the plain mapping, Command to Ctrl and Option to Alt, to listed replacements for
 * combinations that desktops take, and then to Alt standing in for Meta. A sequence that is not
 * empty must also be free of desktop use, so a row cannot pass by expecting a taken one.
 */
#include "PlatformTests.h"

#include "Platform/Shortcuts.h"

#include <QTest>

using Platform::ShortcutModifier;
using Platform::ShortcutModifiers;
using Platform::Shortcuts;

void ShortcutsTests::mapsModifiersAndReplacesTakenCombinations_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<ShortcutModifiers>("modifiers");
    QTest::addColumn<QKeySequence>("expected");

    const ShortcutModifiers command(ShortcutModifier::Command);
    QTest::newRow("command") << QChar('b') << command << QKeySequence(QStringLiteral("Ctrl+B"));
    QTest::newRow("option") << QChar('8') << (command | ShortcutModifier::Option) << QKeySequence(QStringLiteral("Ctrl+Alt+8"));
    QTest::newRow("punctuation key") << QChar('-') << (command | ShortcutModifier::Option)
                                     << QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_Minus);
    QTest::newRow("three modifiers") << QChar('k') << (command | ShortcutModifier::Option | ShortcutModifier::Shift)
                                     << QKeySequence(QStringLiteral("Ctrl+Alt+Shift+K"));
    // The case of the key adds no Shift: 'F' gives Ctrl+F, not Ctrl+Shift+F.
    QTest::newRow("upper-case key") << QChar('F') << command << QKeySequence(QStringLiteral("Ctrl+F"));
    // Taken by desktops: replaced by the listed free default.
    QTest::newRow("control is meta: listed") << QChar('3') << (command | ShortcutModifier::Control)
                                             << QKeySequence(QStringLiteral("Ctrl+Alt+3"));
    // The plain mapping would be Ctrl+Alt+T, which many desktops use to open a terminal, so the
    // letter itself changes.
    QTest::newRow("terminal") << QChar('t') << (command | ShortcutModifier::Option) << QKeySequence(QStringLiteral("Ctrl+Alt+G"));
    QTest::newRow("split right") << QChar('t') << (command | ShortcutModifier::Shift | ShortcutModifier::Control)
                                 << QKeySequence(QStringLiteral("Ctrl+Alt+Shift+T"));
    // Turning Meta into Alt would not help here: Alt is already there from Option, and the result
    // would be Ctrl+Alt+T again.
    QTest::newRow("split down") << QChar('t') << (command | ShortcutModifier::Option | ShortcutModifier::Control)
                                << QKeySequence(QStringLiteral("Ctrl+Alt+Shift+D"));
    QTest::newRow("unicode entry") << QChar('u') << (command | ShortcutModifier::Shift) << QKeySequence(QStringLiteral("Ctrl+Shift+X"));
    // Not listed: Alt in place of Meta, or nothing when that is taken too.
    QTest::newRow("meta unlisted") << QChar('e') << (command | ShortcutModifier::Control) << QKeySequence(QStringLiteral("Ctrl+Alt+E"));
    // Alt in place of Meta gives Ctrl+Alt+L, which is taken as well, so no shortcut is left.
    QTest::newRow("meta to taken") << QChar('l') << (command | ShortcutModifier::Control) << QKeySequence();
    QTest::newRow("no key") << QChar() << command << QKeySequence();
}

void ShortcutsTests::mapsModifiersAndReplacesTakenCombinations()
{
    QFETCH(QChar, key);
    QFETCH(ShortcutModifiers, modifiers);
    QFETCH(QKeySequence, expected);
    const QKeySequence sequence = Shortcuts::keySequence(key, modifiers);
    QCOMPARE(sequence, expected);
    // An empty sequence has no first combination to look at.
    if (!sequence.isEmpty())
        QVERIFY(!Shortcuts::isReservedByDesktop(sequence[0]));
}
