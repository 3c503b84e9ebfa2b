/*
 * Checks which entries the context menu plugin removes under given settings. Each table row turns
 * short strings into a real QMenu, stores the settings, lets the plugin prune the menu and
 * compares what remains, read back as strings, with the expected list. The stored settings outlive
 * the row, so it puts its keys back before comparing. A second test goes through a web view
 * context to show that the order of installation limits what pruning can reach.
 */
#include "EditorUITests.h"

#include "Markloom/WebViewContext.h"
#include "MarkloomViews/ContextMenuItems.h"
#include "UI/Editor/ContextMenu/ContextMenuPlugin.h"

#include <QMenu>
#include <QTest>

using Tessaryn::ContextMenuPlugin;

namespace {

const QString prefix = QStringLiteral("WKMenuItemIdentifier");

// Builds a menu from short entries: "-" a separator, "Name" an entry with the
// identifier prefix + Name, "!Name" one with the identifier Name as it is, "=Text"
// an entry without identifier, "tags:a,b" a submenu whose entries carry those tags.
void fill(QMenu &menu, const QStringList &entries)
{
    for (const QString &entry : entries) {
        if (entry == QLatin1String("-")) {
            menu.addSeparator();
        } else if (entry.startsWith(QLatin1Char('='))) {
            menu.addAction(entry.mid(1));
        } else if (entry.startsWith(QLatin1Char('!'))) {
            menu.addAction(entry.mid(1))->setProperty(Markloom::ContextMenuItems::identifierProperty, entry.mid(1));
        } else if (entry.startsWith(QLatin1String("tags:"))) {
            QMenu *submenu = menu.addMenu(entry);
            // mid(5) drops "tags:", so "tags:41,42" gives two actions with the integer tags 41 and
            // 42.
            for (const QString &tag : entry.mid(5).split(QLatin1Char(',')))
                submenu->addAction(tag)->setProperty(Markloom::ContextMenuItems::tagProperty, tag.toInt());
        } else {
            menu.addAction(entry)->setProperty(Markloom::ContextMenuItems::identifierProperty, prefix + entry);
        }
    }
}

QStringList entries(const QMenu &menu)
{
    QStringList names;
    // An ampersand in an action's text marks a keyboard mnemonic, so it is removed before
    // comparing.
    for (const QAction *action : menu.actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->text().remove(QLatin1Char('&')));
    return names;
}

// "key=true" / "key=false" entries; `restore` puts every key back to its default.
void apply(const QStringList &settings, bool restore = false)
{
    for (const QString &setting : settings) {
        const QStringList parts = setting.split(QLatin1Char('='));
        const bool on = parts.value(1) == QLatin1String("true");
        // Only the spelling key counts as on by default; the other keys fall back to off, so
        // restoring must tell them apart.
        const bool fallback = parts.first() == QLatin1String("contextMenu.spellingAndGrammar");
        Markloom::Setting<bool>(parts.first(), fallback).setValue(restore ? fallback : on);
    }
}

} // namespace

void ContextMenuTests::prunesGroupsThatAreOff_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QStringList>("expected");

    const QStringList link{"OpenLink", "OpenLinkInNewWindow", "DownloadLinkedFile", "-", "=Copy Link", "-", "SpellingMenu"};
    // With the link actions off their three entries go, the separator after them would then lead
    // the menu and goes too, and the one before SpellingMenu stays.
    QTest::newRow("link menu by default") << QStringList() << link << QStringList{"Copy Link", "-", "SpellingMenu"};
    QTest::newRow("link actions on") << QStringList{"contextMenu.linkActions=true"} << link
                                     << QStringList{"OpenLink", "OpenLinkInNewWindow", "DownloadLinkedFile", "-", "Copy Link", "-", "SpellingMenu"};
    QTest::newRow("spelling off") << QStringList{"contextMenu.spellingAndGrammar=false"} << QStringList{"=Cut", "-", "SpellingMenu"}
                                  << QStringList{"Cut"};
    // Dropping GoBack, Reload and InspectElement leaves separators at both ends, which are
    // trimmed, and two in a row between Cut and Paste, which both stay.
    QTest::newRow("separators at the ends go, inner ones stay")
        << QStringList() << QStringList{"-", "GoBack", "=Cut", "-", "Reload", "-", "=Paste", "-", "InspectElement"}
        << QStringList{"Cut", "-", "-", "Paste"};
    QTest::newRow("engine page commands with navigation")
        << QStringList() << QStringList{"=Copy", "-", "GoForward", "-", "!SavePage", "!ViewSource"} << QStringList{"Copy"};
    // One entry with a pruned tag is enough to drop a submenu: 0,65 goes although 0,0 stays.
    QTest::newRow("submenus by their entries' tags")
        << QStringList() << QStringList{"tags:41,42", "tags:0,0", "tags:0,65", "tags:72", "tags:48,70"} << QStringList{"tags:0,0", "tags:48,70"};
    QTest::newRow("font on") << QStringList{"contextMenu.font=true"} << QStringList{"tags:41,42", "tags:0,65"} << QStringList{"tags:41,42"};
    QTest::newRow("inspect element on") << QStringList{"contextMenu.inspectElement=true"} << QStringList{"=Copy", "-", "InspectElement"}
                                        << QStringList{"Copy", "-", "InspectElement"};
}

void ContextMenuTests::prunesGroupsThatAreOff()
{
    QFETCH(QStringList, settings);
    QFETCH(QStringList, menu);
    QFETCH(QStringList, expected);
    QMenu built;
    fill(built, menu);
    apply(settings);
    ContextMenuPlugin().extendContextMenu(&built);
    // Restoring comes before QCOMPARE because a failed comparison returns from the function at
    // once and would leave the settings changed for later rows.
    apply(settings, true);
    QCOMPARE(entries(built), expected);
}

void ContextMenuTests::entriesAddedLaterStay()
{
    // A provider installed after the pruning one adds a navigation-like entry of its own.
    class TableMenu : public Markloom::BasePlugin, public Markloom::ContextMenuProvider {
    public:
        void extendContextMenu(QMenu *menu) override
        {
            menu->addSeparator();
            // This is the same identifier that gets Reload pruned, so only the order of the
            // providers can save the entry.
            menu->addAction(QStringLiteral("Table"))->setProperty(Markloom::ContextMenuItems::identifierProperty, prefix + QStringLiteral("Reload"));
        }
    };
    Markloom::WebViewContext context;
    context.install(std::make_shared<ContextMenuPlugin>());
    context.install(std::make_shared<TableMenu>());
    QMenu menu;
    fill(menu, {"=Copy", "-", "Reload"});
    context.dispatchContextMenu(&menu);
    QCOMPARE(entries(menu), (QStringList{"Copy", "-", "Table"}));
}
