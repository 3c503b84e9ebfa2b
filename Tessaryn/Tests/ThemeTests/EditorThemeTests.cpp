/*
 * Checks colour themes as plain data: the fixed list of built-in themes, the colours and page
 * variables derived from a theme's variable map, the JSON form, and the font stacks behind font
 * names. Most tests come in pairs, where the _data function fills a table and the function of the
 * same name runs once for each row. A theme is an id, a name, a built-in flag and a map from CSS
 * variable names to text, and the derived values are worked out from that text. No test changes
 * shared state, so they can run in any order.
 */
#include "ThemeTests.h"

#include "Core/Models/HexColor.h"
#include "Core/Theme/EditorTheme.h"
#include "Core/Theme/ThemeFonts.h"

#include <QJsonDocument>
#include <QTest>

using namespace Tessaryn;

namespace {
// Finds a built-in theme by id with a linear search. The reference points into the list that
// builtInThemes() gives, so it is valid only while that list lives.
const EditorTheme &builtIn(const QString &id)
{
    for (const EditorTheme &theme : EditorTheme::builtInThemes()) {
        if (theme.id == id)
            return theme;
    }
    // An unknown id is a mistake in the test itself, so it aborts the whole run instead of failing
    // one row.
    qFatal("no built-in theme %s", qPrintable(id));
}
} // namespace

void EditorThemeTests::builtInListOrderAndShape()
{
    QStringList ids, names;
    for (const EditorTheme &theme : EditorTheme::builtInThemes()) {
        ids << theme.id;
        names << theme.name;
        QVERIFY(theme.builtIn);
        // System has no variables at all, light and dark have 26, and the other ten have 27.
        // Adding a variable to one theme, or dropping one, means changing these counts.
        const int expected = theme.id == u"system" ? 0 : (theme.id == u"light" || theme.id == u"dark") ? 26 : 27;
        QCOMPARE(theme.variables.size(), expected);
    }
    // QStringList comparison is ordered, so this fixes the position of each theme as well as the
    // set of ids.
    QCOMPARE(ids, QStringList({"system", "light", "dark", "roji", "mist", "ember", "frost", "ink", "sage", "rose", "dusk", "sand", "ocean"}));
    QCOMPARE(names, QStringList({"System", "Light", "Dark", "Roji", "Mist", "Ember", "Frost", "Ink", "Sage", "Rose", "Dusk", "Sand", "Ocean"}));
    QCOMPARE(EditorTheme::builtInThemes().constFirst(), EditorTheme::system());
    // The key list is ordered too: index 6 has to stay the inline code background.
    QCOMPARE(EditorTheme::colorKeys().size(), 13);
    QCOMPARE(EditorTheme::colorKeys().at(6).variable, QStringLiteral("--inline-code-bg"));
    QCOMPARE(EditorTheme::colorKeyLabel(EditorTheme::colorKeys().at(6)), QStringLiteral("Inline Code Background"));
}

void EditorThemeTests::builtInValues_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    // A sample of values from the light to the ocean theme. They are compared as exact text, so
    // letter case, inner quotes and spacing count: light has "#ffffff" in lower case while roji
    // has "#FAF7F2" in upper case.
    const QList<std::array<const char *, 3>> rows{
        {"light", "--bg-color", "#ffffff"}, {"light", "--code-text", "#d63384"}, {"light", "--syntax-function", "#6f42c1"},
        {"light", "--selection-bg", "rgba(0, 102, 204, 0.2)"}, {"light", "--font-body", "-apple-system, BlinkMacSystemFont, sans-serif"},
        {"dark", "--bg-color", "#1e1e1e"}, {"dark", "--heading-color", "#ffffff"}, {"dark", "--syntax-keyword", "#c586c0"},
        {"dark", "--font-mono", "\"SF Mono\", Menlo, Monaco, monospace"},
        {"roji", "--bg-color", "#FAF7F2"}, {"roji", "--google-fonts", "Fraunces,Crimson Pro,JetBrains Mono"},
        {"roji", "--font-size", "18px"}, {"roji", "--line-height", "1.75"}, {"roji", "--content-width", "650px"},
        {"mist", "--marker-color", "#A0AEC0"}, {"mist", "--google-fonts", "Lora,Fira Code"},
        {"ember", "--syntax-number", "#D6A96E"}, {"ember", "--content-width", "680px"},
        {"frost", "--selection-bg", "rgba(14, 165, 233, 0.15)"}, {"frost", "--font-heading", "\"Source Serif 4\", Palatino, serif"},
        {"ink", "--font-size", "15px"}, {"ink", "--content-width", "720px"}, {"ink", "--font-mono", "\"IBM Plex Mono\", \"SF Mono\", Menlo, monospace"},
        {"sage", "--blockquote-border", "#86EFAC"}, {"sage", "--syntax-operator", "#953800"},
        {"rose", "--inline-code-bg", "#FDDFE4"}, {"rose", "--content-width", "640px"},
        {"dusk", "--syntax-number", "#E879F9"}, {"dusk", "--font-mono", "\"Space Mono\", \"SF Mono\", Menlo, monospace"},
        {"sand", "--text-color", "#3B3733"}, {"sand", "--line-height", "1.65"},
        {"ocean", "--bg-color", "#0D1B2A"}, {"ocean", "--code-text", "#5CC8FF"}, {"ocean", "--google-fonts", "Source Serif 4,Lora,Fira Code"},
    };
    for (const auto &[theme, variable, value] : rows)
        QTest::addRow("%s %s", theme, variable) << theme << variable << value;
}

void EditorThemeTests::builtInValues()
{
    QFETCH(QString, theme);
    QFETCH(QString, variable);
    QFETCH(QString, value);
    // A variable the theme lacks reads as an empty string, which no row expects, so a missing
    // variable fails as well.
    QCOMPARE(builtIn(theme).variables.value(variable), value);
}

void EditorThemeTests::builtInFontsAreConsistent()
{
    // Every built-in stack is the stack of its leading family, and "--google-fonts"
    // lists the bundled families of heading, body and mono in that order, each once.
    for (const EditorTheme &theme : EditorTheme::builtInThemes()) {
        // The System theme has no font stacks to check.
        if (theme.variables.isEmpty())
            continue;
        QStringList expected;
        for (const char *key : {"--font-heading", "--font-body", "--font-mono"}) {
            const QString stack = theme.variables.value(key);
            const QString family = ThemeFonts::leadingFamily(stack);
            // Turns the leading CSS family back into the name that cssFontFamily() takes. For
            // example "-apple-system, BlinkMacSystemFont, sans-serif" leads with -apple-system,
            // which becomes "System", and that name must give the same full stack again.
            const QString name = family == u"-apple-system" ? QStringLiteral("System")
                : family == u"SF Mono"                      ? QStringLiteral("System Mono")
                                                            : family;
            QCOMPARE(ThemeFonts::cssFontFamily(name), stack);
            if (ThemeFonts::googleFonts().contains(family) && !expected.contains(family))
                expected << family;
        }
        // SkipEmptyParts makes a missing or empty "--google-fonts" an empty list. A theme that
        // uses no bundled family then matches an empty expectation instead of a list with one
        // empty string.
        QCOMPARE(theme.variables.value("--google-fonts").split(u',', Qt::SkipEmptyParts), expected);
    }
}

void EditorThemeTests::colorFromHex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: no colour
    QTest::newRow("upper") << "#FAF7F2" << "#FAF7F2";
    QTest::newRow("lower") << "#1e1e1e" << "#1E1E1E";
    // Hash signs are dropped from both ends, however many there are, and what is left must be
    // exactly six hex digits.
    QTest::newRow("hashes both ends") << "##0a0B0c#" << "#0A0B0C";
    QTest::newRow("no hash") << "123456" << "#123456";
    QTest::newRow("three digits") << "#FFF" << "";
    QTest::newRow("eight digits") << "#FFFFFF80" << "";
    QTest::newRow("rgba") << "rgba(0, 102, 204, 0.2)" << "";
    QTest::newRow("name") << "white" << "";
    QTest::newRow("empty") << "" << "";
    // "+12345" and "12 456" are both six characters long, so a length check is not enough. Integer
    // parsers commonly accept a leading sign, hence each character has to be a hex digit.
    QTest::newRow("sign") << "#+12345" << "";
    QTest::newRow("blank inside") << "#12 456" << "";
}

void EditorThemeTests::colorFromHex()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The namespace is spelled out because inside this member function the plain name finds the
    // test function itself and hides the free one.
    const auto colour = Tessaryn::colorFromHex(text);
    // The result goes back to text in upper case, so "#1e1e1e" is expected as "#1E1E1E", and no
    // colour becomes the empty string.
    QCOMPARE(colour ? hexText(*colour) : QString(), expected);
}

void EditorThemeTests::derivedColours_data()
{
    QTest::addColumn<QVariantMap>("variables");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("background"); // "none", "clear" or #RRGGBB
    QTest::addColumn<QString>("sidebar");
    QTest::addColumn<bool>("editorBgTransparent");
    // A background that is present but unreadable gives no colours and counts as light. A
    // background that is absent, while other variables exist, is taken as white.
    QTest::newRow("three-digit hex") << QVariantMap{{"--bg-color", "#FFF"}} << false << "none" << "none" << false;
    QTest::newRow("colour name") << QVariantMap{{"--bg-color", "white"}} << false << "none" << "none" << false;
    QTest::newRow("missing bg is white") << QVariantMap{{"--text-color", "#000000"}} << false << "#FFFFFF" << "#FFFFFF" << false;
    // The two greys pin the border between light and dark: 127 of 255 is just under one half and
    // dark, 128 is just over and light. Without a contrast variable the sidebar equals the
    // background.
    QTest::newRow("grey 128 is light") << QVariantMap{{"--bg-color", "#808080"}} << false << "#808080" << "#808080" << false;
    QTest::newRow("grey 127 is dark") << QVariantMap{{"--bg-color", "#7F7F7F"}} << true << "#7F7F7F" << "#7F7F7F" << false;
    // Contrast is a percentage of the full channel range, taken away from a light background and
    // added to a dark one. For 5 the step is 12.75, so 255 becomes 242.25, which is F2, and 0
    // becomes 12.75, which rounds to 0D.
    QTest::newRow("contrast 5 darkens light") << QVariantMap{{"--bg-color", "#FFFFFF"}, {"--ui-sidebar-contrast", "5"}}
                                              << false << "#FFFFFF" << "#F2F2F2" << false;
    QTest::newRow("contrast 5 lightens dark") << QVariantMap{{"--bg-color", "#000000"}, {"--ui-sidebar-contrast", "5"}}
                                              << true << "#000000" << "#0D0D0D" << false;
    // The fallback of 3 gives a step of 7.65, so 255 becomes 247.35, which is F7.
    QTest::newRow("unparsable contrast is 3") << QVariantMap{{"--bg-color", "#FFFFFF"}, {"--ui-sidebar-contrast", "x"}}
                                              << false << "#FFFFFF" << "#F7F7F7" << false;
    // 150 percent would take 382.5 from 255, so the channel has to stop at 0.
    QTest::newRow("contrast clamps at black") << QVariantMap{{"--bg-color", "#FFFFFF"}, {"--ui-sidebar-contrast", "150"}}
                                              << false << "#FFFFFF" << "#000000" << false;
    // 1e308 still parses as a finite number, but the step is far beyond what an int can hold. The
    // clamp therefore has to come before the conversion to a channel value, as converting such a
    // double to int is undefined.
    QTest::newRow("huge contrast stays in range") << QVariantMap{{"--bg-color", "#101010"}, {"--ui-sidebar-contrast", "1e308"}}
                                                  << true << "#101010" << "#FFFFFF" << false;
    QTest::newRow("infinite contrast is unparsable") << QVariantMap{{"--bg-color", "#FFFFFF"}, {"--ui-sidebar-contrast", "inf"}}
                                                     << false << "#FFFFFF" << "#F7F7F7" << false;
    // Glass takes effect only for a number above zero. Zero, text and nan leave the background
    // opaque, and no surrounding blanks are trimmed.
    QTest::newRow("glass 0") << QVariantMap{{"--bg-color", "#FFFFFF"}, {"--ui-glass-transparency", "0"}}
                             << false << "#FFFFFF" << "#FFFFFF" << false;
    QTest::newRow("glass abc") << QVariantMap{{"--bg-color", "#FFFFFF"}, {"--ui-glass-transparency", "abc"}}
                               << false << "#FFFFFF" << "#FFFFFF" << false;
    QTest::newRow("glass nan") << QVariantMap{{"--bg-color", "#FFFFFF"}, {"--ui-glass-transparency", "nan"}}
                               << false << "#FFFFFF" << "#FFFFFF" << false;
    // With glass on, both window colours turn fully transparent, yet the theme still counts as
    // dark because that is judged from "--bg-color".
    QTest::newRow("glass 0.5") << QVariantMap{{"--bg-color", "#000000"}, {"--ui-glass-transparency", "0.5"}}
                               << true << "clear" << "clear" << true;
    QTest::newRow("glass with spaces is not a number") << QVariantMap{{"--bg-color", "#000000"}, {"--ui-glass-transparency", " 5"}}
                                                       << true << "#000000" << "#000000" << false;
}

void EditorThemeTests::derivedColours()
{
    QFETCH(QVariantMap, variables);
    QFETCH(bool, dark);
    QFETCH(QString, background);
    QFETCH(QString, sidebar);
    QFETCH(bool, editorBgTransparent);
    EditorTheme theme{QStringLiteral("t"), QStringLiteral("T"), false, {}};
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        theme.variables.insert(it.key(), it.value().toString());
    // Tells apart no colour, a fully transparent colour and a visible one. The empty optional has
    // to be tested first, since the alpha check reads through it.
    auto describe = [](const std::optional<QColor> &colour) {
        return !colour ? QStringLiteral("none") : colour->alpha() == 0 ? QStringLiteral("clear") : hexText(*colour);
    };
    QCOMPARE(theme.isDark(), dark);
    QCOMPARE(describe(theme.uiBgColor()), background);
    QCOMPARE(describe(theme.uiSidebarBgColor()), sidebar);
    // Without glass "--editor-bg" may be missing, which reads as an empty string and so does not
    // equal "transparent".
    QCOMPARE(theme.editorVariables().value("--editor-bg") == u"transparent", editorBgTransparent);
    // The page's scroll bars take the theme's light or dark look.
    QMap<QString, QString> page = theme.variables;
    // This is the one variable pageVariables() adds. Whole maps are compared, so an extra or lost
    // variable fails too.
    page.insert("--color-scheme", dark ? "dark" : "light");
    QCOMPARE(theme.pageVariables(), page);
    // With glass the editor's variables include the transparent background and differ from the
    // page's, so the two maps are equal only for an opaque theme.
    if (!editorBgTransparent)
        QCOMPARE(theme.editorVariables(), page);
}

// An empty variable map is a case of its own. It yields no colours and no page variables, not even
// "--color-scheme", whereas a map that merely lacks "--bg-color" is treated as having a white
// background.
void EditorThemeTests::systemThemeHasNoColours()
{
    const EditorTheme &system = EditorTheme::system();
    QVERIFY(!system.uiBgColor());
    QVERIFY(!system.uiSidebarBgColor());
    QVERIFY(!system.isDark());
    QVERIFY(system.editorVariables().isEmpty());
    QVERIFY(system.pageVariables().isEmpty());
    QVERIFY(builtIn("dark").isDark());
    QVERIFY(builtIn("ocean").isDark());
    QVERIFY(!builtIn("roji").isDark());
}

void EditorThemeTests::jsonRoundTripAndKeyOrder()
{
    const EditorTheme &roji = builtIn("roji");
    const QByteArray data = roji.toJsonData();
    // fromJsonData() returns an optional, and an empty one is unequal to any theme, so a failed
    // decode fails here as well.
    QCOMPARE(EditorTheme::fromJsonData(data), roji);
    const QString text = QString::fromUtf8(data);
    const qsizetype builtInAt = text.indexOf("\"builtIn\""), idAt = text.indexOf("\"id\""),
                    nameAt = text.indexOf("\"name\""), variablesAt = text.indexOf("\"variables\"");
    // The chain of comparisons also proves that the later keys exist: indexOf() gives -1 for a
    // missing key, which could not be greater than the position before it.
    QVERIFY(builtInAt >= 0 && builtInAt < idAt && idAt < nameAt && nameAt < variablesAt);
    // A line break shows that the JSON is written in indented form, not compact.
    QVERIFY(data.contains('\n'));
}

void EditorThemeTests::strictDecode_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("decodes");
    // Unknown keys such as "extra" are ignored, but all four known keys must be present and have
    // the right type.
    QTest::newRow("complete") << QByteArray(R"({"id":"a","name":"A","builtIn":false,"variables":{"--x":"1"},"extra":3})") << true;
    QTest::newRow("no builtIn") << QByteArray(R"({"id":"a","name":"A","variables":{}})") << false;
    QTest::newRow("no id") << QByteArray(R"({"name":"A","builtIn":false,"variables":{}})") << false;
    QTest::newRow("no name") << QByteArray(R"({"id":"a","builtIn":false,"variables":{}})") << false;
    QTest::newRow("no variables") << QByteArray(R"({"id":"a","name":"A","builtIn":false})") << false;
    // One variable that is not text rejects the whole theme; it is neither skipped nor converted.
    QTest::newRow("number variable") << QByteArray(R"({"id":"a","name":"A","builtIn":false,"variables":{"--x":1}})") << false;
    QTest::newRow("builtIn as text") << QByteArray(R"({"id":"a","name":"A","builtIn":"no","variables":{}})") << false;
    QTest::newRow("id as number") << QByteArray(R"({"id":1,"name":"A","builtIn":false,"variables":{}})") << false;
    QTest::newRow("array") << QByteArray(R"([])") << false;
    QTest::newRow("malformed") << QByteArray(R"({"id":)") << false;
}

void EditorThemeTests::strictDecode()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, decodes);
    QCOMPARE(EditorTheme::fromJsonData(json).has_value(), decodes);
}

void EditorThemeTests::fontStacks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stack");
    QTest::newRow("system") << "System" << "-apple-system, BlinkMacSystemFont, sans-serif";
    // Two names share this stack, so the stack alone cannot tell which of them was chosen.
    QTest::newRow("system mono") << "System Mono" << "\"SF Mono\", Menlo, Monaco, monospace";
    QTest::newRow("sf mono") << "SF Mono" << "\"SF Mono\", Menlo, Monaco, monospace";
    QTest::newRow("inter") << "Inter" << "\"Inter\", -apple-system, BlinkMacSystemFont, sans-serif";
    QTest::newRow("menlo") << "Menlo" << "Menlo, Monaco, \"Courier New\", monospace";
    QTest::newRow("georgia") << "Georgia" << "Georgia, \"Times New Roman\", serif";
    // The lookup is case-sensitive, so "lora" is treated like an unknown family: the quoted name
    // alone, without a generic family after it.
    QTest::newRow("case matters") << "lora" << "\"lora\"";
    QTest::newRow("unknown") << "Noto Sans" << "\"Noto Sans\"";
}

void EditorThemeTests::fontStacks()
{
    QFETCH(QString, name);
    QFETCH(QString, stack);
    QCOMPARE(ThemeFonts::cssFontFamily(name), stack);
}
