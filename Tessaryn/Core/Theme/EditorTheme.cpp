/*
 * Builds the built-in themes from compile-time tables, converts themes to and from JSON, and
 * derives window colours and page variables from the CSS text a theme holds. The tables are read
 * by column, one column per named theme, and the finished list is built once and shared by
 * reference. Colour queries go through the background colour and the glass test, which both supply
 * a default when the variable is missing. Because of those defaults, a theme without variables has
 * to be recognised by its empty map before a derived colour is used.
 */
#include "Core/Theme/EditorTheme.h"

#include "Core/Models/HexColor.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <algorithm>
#include <array>
#include <cmath>

namespace Tessaryn {

namespace {

// Sets the width of every table row. A row with more entries fails to compile, but a shorter one
// compiles and is padded with nullptr, so its last themes would silently lose that variable.
constexpr int namedThemeCount = 12;
using Row = std::array<const char *, namedThemeCount>;

// Theme columns, in list order after "system".
constexpr Row themeIds{"light", "dark", "roji", "mist", "ember", "frost", "ink", "sage", "rose", "dusk", "sand", "ocean"};

// One CSS variable across all named themes; the position in values is the same column as in
// themeIds.
struct VariableRow {
    const char *variable;
    Row values; // nullptr: the theme does not set the variable
};

// Order matters only across a row: in "--bg-color" the third entry, "#FAF7F2", belongs to "roji",
// the third id. A new theme needs an entry at the same position in every row of both tables.
const VariableRow builtInValues[] = {
    {"--bg-color", {"#ffffff", "#1e1e1e", "#FAF7F2", "#F5F7FA", "#1C1917", "#F0F9FF", "#0F172A", "#F6FAF6", "#FFF5F7", "#1E1B2E", "#FDFBF7", "#0D1B2A"}},
    {"--text-color", {"#1a1a1a", "#e0e0e0", "#2C2820", "#2D3748", "#E7E5E4", "#0C4A6E", "#E2E8F0", "#1A2E1A", "#3D1A2E", "#D4D0E8", "#3B3733", "#C9D6E3"}},
    {"--text-secondary", {"#666666", "#999999", "#5C554A", "#718096", "#A8A29E", "#0369A1", "#94A3B8", "#4A6741", "#8B5E6B", "#9B93C0", "#78716C", "#8B9DB5"}},
    {"--heading-color", {"#1a1a1a", "#ffffff", "#2C2820", "#1A202C", "#FAFAF9", "#082F49", "#F8FAFC", "#14532D", "#2D0A1E", "#EDE9FF", "#292524", "#E0E8F0"}},
    {"--link-color", {"#0066cc", "#6cb6ff", "#C4956A", "#4299E1", "#FB923C", "#0EA5E9", "#38BDF8", "#16A34A", "#E11D48", "#A78BFA", "#B45309", "#48B2E8"}},
    {"--code-bg", {"#f5f5f5", "#2d2d2d", "#FAF7F2", "#F5F7FA", "#1C1917", "#F0F9FF", "#0F172A", "#F6FAF6", "#FFF5F7", "#1E1B2E", "#FDFBF7", "#0D1B2A"}},
    {"--inline-code-bg", {"#f0f0f0", "#383838", "#F0EBE2", "#E8ECF2", "#292524", "#DBEEF9", "#1E293B", "#E5F0E5", "#FDDFE4", "#2A2640", "#F0EBDF", "#1B2838"}},
    {"--code-text", {"#d63384", "#e06c75", "#C4956A", "#4299E1", "#FB923C", "#0284C7", "#7DD3FC", "#15803D", "#BE123C", "#C4B5FD", "#B45309", "#5CC8FF"}},
    {"--border-color", {"#e0e0e0", "#404040", "#E8E2D9", "#E2E8F0", "#44403C", "#BAE6FD", "#334155", "#D1E7D1", "#FECDD3", "#3D3660", "#E7E0D5", "#2A3F55"}},
    {"--blockquote-border", {"#d0d0d0", "#505050", "#E8E2D9", "#CBD5E0", "#57534E", "#7DD3FC", "#475569", "#86EFAC", "#FDA4AF", "#5B4F8C", "#D6CFC3", "#3A5068"}},
    {"--blockquote-text", {"#555555", "#aaaaaa", "#5C554A", "#718096", "#A8A29E", "#0369A1", "#94A3B8", "#4A6741", "#8B5E6B", "#9B93C0", "#78716C", "#8B9DB5"}},
    {"--selection-bg", {"rgba(0, 102, 204, 0.2)", "rgba(108, 182, 255, 0.2)", "rgba(196, 149, 106, 0.2)", "rgba(66, 153, 225, 0.2)",
                        "rgba(251, 146, 60, 0.2)", "rgba(14, 165, 233, 0.15)", "rgba(56, 189, 248, 0.2)", "rgba(22, 163, 74, 0.15)",
                        "rgba(225, 29, 72, 0.15)", "rgba(167, 139, 250, 0.2)", "rgba(180, 83, 9, 0.15)", "rgba(72, 178, 232, 0.2)"}},
    {"--marker-color", {"#999999", "#666666", "#5C554A", "#A0AEC0", "#78716C", "#38BDF8", "#64748B", "#6B8F6B", "#B98A95", "#7C71A8", "#A8A29E", "#5A7490"}},
    {"--syntax-comment", {"#6a737d", "#6a9955", "#8B7E6A", "#718096", "#78716C", "#5E8FA0", "#64748B", "#5A7A5A", "#8B6577", "#7C71A8", "#78716C", "#5A7490"}},
    {"--syntax-punctuation", {"#24292e", "#d4d4d4", "#5C554A", "#4A5568", "#A8A29E", "#0C4A6E", "#94A3B8", "#4A6741", "#6B4558", "#9B93C0", "#57534E", "#8B9DB5"}},
    {"--syntax-number", {"#005cc5", "#b5cea8", "#1565C0", "#1A56DB", "#D6A96E", "#0E4DA4", "#7DD3FC", "#1559B3", "#1559B3", "#E879F9", "#1565C0", "#7DD3FC"}},
    {"--syntax-string", {"#22863a", "#ce9178", "#2E7D32", "#217A3C", "#B8C98A", "#0F6B3A", "#86EFAC", "#116329", "#2E7D32", "#86EFAC", "#2E7D32", "#6EE7B7"}},
    {"--syntax-operator", {"#d73a49", "#d4d4d4", "#BF360C", "#C53030", "#E7E5E4", "#B45309", "#E2E8F0", "#953800", "#BE123C", "#D4D0E8", "#BF360C", "#C9D6E3"}},
    {"--syntax-keyword", {"#d73a49", "#c586c0", "#AD1457", "#7C3AED", "#E09070", "#7C3AED", "#F472B6", "#6E40AA", "#9333EA", "#F472B6", "#AD1457", "#F472B6"}},
    {"--syntax-function", {"#6f42c1", "#dcdcaa", "#6A1B9A", "#1E6BB8", "#E8C47A", "#0369A1", "#38BDF8", "#0550AE", "#AD1457", "#A78BFA", "#6A1B9A", "#48B2E8"}},
};

// Font stacks, shared by several themes.
constexpr char systemSans[] = "-apple-system, BlinkMacSystemFont, sans-serif";
constexpr char systemMono[] = "\"SF Mono\", Menlo, Monaco, monospace";
// The named family comes first and the others are CSS fallbacks. The escaped quotes are part of
// the stored value, since the page receives the text as it is.
constexpr char fraunces[] = "\"Fraunces\", Georgia, serif";
constexpr char crimson[] = "\"Crimson Pro\", Charter, Georgia, serif";
constexpr char lora[] = "\"Lora\", Georgia, serif";
constexpr char sourceSerif[] = "\"Source Serif 4\", Palatino, serif";
constexpr char newsreader[] = "\"Newsreader\", Baskerville, serif";
constexpr char jetbrains[] = "\"JetBrains Mono\", \"SF Mono\", Menlo, monospace";
constexpr char fira[] = "\"Fira Code\", \"SF Mono\", Menlo, monospace";
constexpr char sourceCode[] = "\"Source Code Pro\", \"SF Mono\", Menlo, monospace";
constexpr char plex[] = "\"IBM Plex Mono\", \"SF Mono\", Menlo, monospace";
constexpr char inconsolata[] = "\"Inconsolata\", \"SF Mono\", Menlo, monospace";
constexpr char spaceMono[] = "\"Space Mono\", \"SF Mono\", Menlo, monospace";

// The same column layout as the colours. Light and dark have nullptr for "--google-fonts", so they
// end up without that key rather than with an empty value.
const VariableRow builtInTypography[] = {
    {"--font-heading", {systemSans, systemSans, fraunces, lora, fraunces, sourceSerif, newsreader, lora, lora, newsreader, lora, sourceSerif}},
    {"--font-body", {systemSans, systemSans, crimson, lora, crimson, lora, sourceSerif, sourceSerif, crimson, crimson, sourceSerif, lora}},
    {"--font-mono", {systemMono, systemMono, jetbrains, fira, jetbrains, sourceCode, plex, inconsolata, fira, spaceMono, sourceCode, fira}},
    {"--google-fonts", {nullptr, nullptr, "Fraunces,Crimson Pro,JetBrains Mono", "Lora,Fira Code", "Fraunces,Crimson Pro,JetBrains Mono",
                        "Source Serif 4,Lora,Source Code Pro", "Newsreader,Source Serif 4,IBM Plex Mono", "Lora,Source Serif 4,Inconsolata",
                        "Lora,Crimson Pro,Fira Code", "Newsreader,Crimson Pro,Space Mono", "Lora,Source Serif 4,Source Code Pro",
                        "Source Serif 4,Lora,Fira Code"}},
    {"--font-size", {"16px", "16px", "18px", "16px", "17px", "16px", "15px", "17px", "17px", "17px", "16px", "17px"}},
    {"--line-height", {"1.6", "1.6", "1.75", "1.7", "1.7", "1.65", "1.6", "1.75", "1.7", "1.7", "1.65", "1.7"}},
    {"--content-width", {"700px", "700px", "650px", "700px", "680px", "700px", "720px", "660px", "640px", "660px", "700px", "680px"}},
};

// Turns "roji" into "Roji". Empty text stays empty, as left and mid accept a range beyond the end.
QString capitalised(const QString &word)
{
    return word.left(1).toUpper() + word.mid(1);
}

// The theme's background colour; none when its text is not a colour.
std::optional<QColor> backgroundOf(const EditorTheme &theme)
{
    // A missing variable counts as white, so a theme without variables yields a colour here too.
    // Callers for which that matters check the map themselves.
    return colorFromHex(theme.variables.value(QStringLiteral("--bg-color"), QStringLiteral("#ffffff")));
}

// Glass is on for any number above zero, "0.5" included. A missing variable, text that is not a
// plain number and a negative value all mean no glass.
bool isGlass(const EditorTheme &theme)
{
    const auto value = themeNumber(theme.variables.value(QStringLiteral("--ui-glass-transparency"), QStringLiteral("0")));
    return value && *value / 100.0 > 0.0;
}

} // namespace

std::optional<double> themeNumber(const QString &text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok); // C locale, whatever the user's
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

const QList<EditorTheme> &EditorTheme::builtInThemes()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The system theme comes first, followed by the twelve columns in table order.
    static const QList<EditorTheme> themes = [] {
        QList<EditorTheme> list{system()};
        for (int column = 0; column < namedThemeCount; ++column) {
            EditorTheme theme;
            theme.id = QString::fromLatin1(themeIds[column]);
            theme.name = capitalised(theme.id);
            theme.builtIn = true;
            // A generic lambda, because the two tables have different lengths and are therefore
            // different array types.
            auto addColumn = [&](const auto &rows) {
                for (const VariableRow &row : rows) {
                    if (const char *value = row.values[column])
                        theme.variables.insert(QString::fromLatin1(row.variable), QString::fromLatin1(value));
                }
            };
            addColumn(builtInValues);
            addColumn(builtInTypography);
            list.append(theme);
        }
        return list;
    }();
    return themes;
}

const EditorTheme &EditorTheme::system()
{
    static const EditorTheme theme{QStringLiteral("system"), QStringLiteral("System"), true, {}};
    return theme;
}

// QT_TRANSLATE_NOOP only marks the labels for extraction and leaves the source text in place. The
// list can thus be static and still follow a language change, because translation happens in
// colorKeyLabel at each call.
const QList<EditorTheme::ColorKey> &EditorTheme::colorKeys()
{
    static const QList<ColorKey> keys{
        {QStringLiteral("--bg-color"), QT_TRANSLATE_NOOP("EditorTheme", "Background")},
        {QStringLiteral("--text-color"), QT_TRANSLATE_NOOP("EditorTheme", "Text")},
        {QStringLiteral("--text-secondary"), QT_TRANSLATE_NOOP("EditorTheme", "Secondary Text")},
        {QStringLiteral("--heading-color"), QT_TRANSLATE_NOOP("EditorTheme", "Headings")},
        {QStringLiteral("--link-color"), QT_TRANSLATE_NOOP("EditorTheme", "Links")},
        {QStringLiteral("--code-bg"), QT_TRANSLATE_NOOP("EditorTheme", "Code Background")},
        {QStringLiteral("--inline-code-bg"), QT_TRANSLATE_NOOP("EditorTheme", "Inline Code Background")},
        {QStringLiteral("--code-text"), QT_TRANSLATE_NOOP("EditorTheme", "Code Text")},
        {QStringLiteral("--border-color"), QT_TRANSLATE_NOOP("EditorTheme", "Borders")},
        {QStringLiteral("--blockquote-border"), QT_TRANSLATE_NOOP("EditorTheme", "Blockquote Border")},
        {QStringLiteral("--blockquote-text"), QT_TRANSLATE_NOOP("EditorTheme", "Blockquote Text")},
        {QStringLiteral("--selection-bg"), QT_TRANSLATE_NOOP("EditorTheme", "Selection")},
        {QStringLiteral("--marker-color"), QT_TRANSLATE_NOOP("EditorTheme", "Markers")},
    };
    return keys;
}

QString EditorTheme::colorKeyLabel(const ColorKey &key)
{
    // The context has to match the one given to QT_TRANSLATE_NOOP above, or the lookup finds
    // nothing and returns the English label.
    return QCoreApplication::translate("EditorTheme", key.label);
}

bool EditorTheme::isDark() const
{
    // A theme without variables is measured as white and so is not dark, whatever the system
    // appearance is. A background that cannot be read also counts as light.
    const std::optional<QColor> background = backgroundOf(*this);
    if (!background)
        return false;
    // Weights the channels by perceived brightness. For "#1e1e1e" each channel is 30/255, so the
    // sum is about 0.12 and the theme is dark; white gives 1.0.
    const double luminance = 0.299 * background->redF() + 0.587 * background->greenF() + 0.114 * background->blueF();
    return luminance < 0.5;
}

std::optional<QColor> EditorTheme::uiBgColor() const
{
    if (isGlass(*this))
        return QColor(Qt::transparent);
    // Without this check backgroundOf would answer white, and the system theme would force a white
    // window instead of leaving the caller's own colour.
    if (variables.isEmpty())
        return std::nullopt;
    return backgroundOf(*this);
}

// Shifts the window background by the theme's contrast: lighter for a dark theme, darker for a
// light one. Where the window has no colour of its own, the sidebar has none either.
std::optional<QColor> EditorTheme::uiSidebarBgColor() const
{
    if (isGlass(*this))
        return QColor(Qt::transparent);
    const std::optional<QColor> background = uiBgColor();
    if (!background)
        return std::nullopt;
    // Separates a missing contrast, which means no shift, from one that is present but unreadable,
    // which leaves the optional empty and gets the 0.03 shift below.
    const auto contrast = variables.contains(QStringLiteral("--ui-sidebar-contrast"))
        ? themeNumber(variables.value(QStringLiteral("--ui-sidebar-contrast")))
        : std::optional<double>(0.0);
    // The contrast is a percentage of the full channel range: "5" gives 0.05, so a white
    // background becomes 0.95 per channel and "#1e1e1e" rises from about 0.12 to 0.17.
    const double f = contrast ? *contrast / 100.0 : 0.03;
    const bool dark = isDark();
    // Each branch limits only the end it normally moves towards. A negative contrast moves the
    // other way, which is why the result is clamped again.
    auto shift = [&](double component) {
        return dark ? std::min(component + f, 1.0) : std::max(component - f, 0.0);
    };
    // A negative or huge contrast still lands inside 0…1.
    auto clampUnit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return QColor::fromRgbF(float(clampUnit(shift(background->redF()))), float(clampUnit(shift(background->greenF()))),
                            float(clampUnit(shift(background->blueF()))), 1.0f);
}

QMap<QString, QString> EditorTheme::pageVariables() const
{
    QMap<QString, QString> result = variables;
    // A theme without variables gets no scheme, since isDark would report it as light even on a
    // dark system. For other themes the insert replaces any "--color-scheme" they carry.
    if (!variables.isEmpty())
        result.insert(QStringLiteral("--color-scheme"), isDark() ? QStringLiteral("dark") : QStringLiteral("light"));
    return result;
}

QMap<QString, QString> EditorTheme::editorVariables() const
{
    QMap<QString, QString> result = pageVariables();
    // Added on top of the page variables, replacing an "--editor-bg" the theme may set itself, so
    // that the glass setting wins.
    if (isGlass(*this))
        result.insert(QStringLiteral("--editor-bg"), QStringLiteral("transparent"));
    return result;
}

QJsonObject EditorTheme::toJson() const
{
    QJsonObject vars;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        vars.insert(it.key(), it.value());
    return QJsonObject{{"id", id}, {"name", name}, {"builtIn", builtIn}, {"variables", vars}};
}

std::optional<EditorTheme> EditorTheme::fromJson(const QJsonObject &object)
{
    // A missing key gives an undefined value, which fails the type tests below just as a wrong
    // type does. Further top-level keys are ignored.
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue builtIn = object.value(QLatin1String("builtIn"));
    const QJsonValue vars = object.value(QLatin1String("variables"));
    if (!id.isString() || !name.isString() || !builtIn.isBool() || !vars.isObject())
        return std::nullopt;
    EditorTheme theme{id.toString(), name.toString(), builtIn.toBool(), {}};
    const QJsonObject map = vars.toObject();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // One value that is not text, such as the number 16 instead of "16px", rejects the whole
        // theme rather than dropping that entry.
        if (!it.value().isString())
            return std::nullopt;
        theme.variables.insert(it.key(), it.value().toString());
    }
    return theme;
}

std::optional<EditorTheme> EditorTheme::fromJsonData(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Empty data is a parse error, while a top-level array parses but is not an object; both give
    // no theme.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

QByteArray EditorTheme::toJsonData() const
{
    // QJsonObject keeps its keys sorted, so the file reads builtIn, id, name, variables.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

} // namespace Tessaryn
