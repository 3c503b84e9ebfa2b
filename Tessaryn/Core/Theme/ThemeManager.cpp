/*
 * Keeps the theme list in memory, stores the user's themes as JSON files and works out which theme
 * an id shows. Built-in themes are loaded ahead of the files, and lookups take the first match, so
 * a built-in wins over a user theme with the same id. Edits and duplicates both go through save(),
 * which writes the file first, then replaces the list and, for the active id, announces the theme
 * again. The active id is not held here but read from the settings store when needed.
 */
#include "Core/Theme/ThemeManager.h"

#include "Core/Theme/ThemeFonts.h"

#include "Markloom/Settings/SettingsStore.h"
#include "Platform/AtomicFileWriter.h"
#include "Platform/Log.h"
#include "Platform/StandardFolders.h"
#include "Platform/SystemAppearance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace Tessaryn {

namespace {
const Platform::Logger &log()
{
    static const Platform::Logger logger(QStringLiteral("Themes"), QStringLiteral("ThemeManager"));
    return logger;
}
} // namespace

ThemeManager::ThemeManager(QString themesDirectory, Platform::AppearanceSource *appearance,
                           Markloom::SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_directory(QDir::cleanPath(std::move(themesDirectory)))
    , m_appearance(appearance)
    , m_settings(settings)
    , m_clock([] { return QDateTime::currentSecsSinceEpoch(); })
{
    // A failure is only logged: the built-in themes are still available, and the load below then
    // finds no files.
    if (!QDir().mkpath(m_directory))
        log().error(QStringLiteral("Could not create the themes folder %1").arg(m_directory));
    m_themes = EditorTheme::builtInThemes() + loadCustomThemes();
    m_systemIsDark = m_appearance && m_appearance->isDark();
    if (m_appearance) {
        // The QPointer turns null when the source is destroyed, hence the test before it is asked
        // again.
        connect(m_appearance, &Platform::AppearanceSource::appearanceChanged, this, [this] {
            if (m_appearance)
                systemAppearanceChanged(m_appearance->isDark());
        });
    }
    // Real changes of the key, made here or reaching the store another way (another
    // instance writing the settings file); a write of the same id is none.
    connect(m_settings.observedSetting(activeThemeSetting()), &Markloom::ObservedSettingNotifier::valueChanged, this,
            &ThemeManager::activeThemeIDChanged);
}

ThemeManager::~ThemeManager() = default;

QString ThemeManager::defaultThemesDirectory()
{
    return Platform::StandardFolders::dataHome() + QStringLiteral("/Tessaryn/Themes");
}

const Markloom::Setting<QString> &ThemeManager::activeThemeSetting()
{
    static const Markloom::Setting<QString> setting(QStringLiteral("activeThemeID"), QStringLiteral("system"));
    return setting;
}

bool ThemeManager::isSafeThemeId(const QString &id)
{
    // filePath() pastes the id into a path, so a separator could lead out of the folder: "../x"
    // would name x.json in its parent. Dots within a name, as in "a.b", are accepted.
    return !id.isEmpty() && id != u"." && id != u".." && !id.contains(u'/') && !id.contains(u'\\')
        && !id.contains(QChar(0));
}

QString ThemeManager::idStem(const QString &name)
{
    static const QRegularExpression outside(QStringLiteral("[^a-z0-9-]"));
    // The order matters: lower-casing and the space replacement must precede the removal, which
    // would otherwise drop capitals and spaces. "My Theme!" becomes "my theme!", "my-theme!" and
    // then "my-theme". A name with no usable character gives an empty stem.
    return name.toLower().replace(u' ', u'-').remove(outside);
}

void ThemeManager::setThemes(const QList<EditorTheme> &themes)
{
    // An equal list is dropped here, so saving an unchanged theme emits no themesChanged().
    if (themes == m_themes)
        return;
    m_themes = themes;
    emit themesChanged();
}

QString ThemeManager::activeThemeID() const
{
    return m_settings.read(activeThemeSetting());
}

void ThemeManager::setActiveThemeID(const QString &id)
{
    m_settings.write(id, activeThemeSetting());
}

QList<EditorTheme> ThemeManager::loadCustomThemes() const
{
    QList<EditorTheme> loaded;
    // Sorted by name so that repeated ids resolve the same way on every start.
    const QFileInfoList entries = QDir(m_directory).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // The suffix is the part after the last dot and is compared with case: "a.b.json" is read,
        // "a.JSON" is not.
        if (entry.suffix() != u"json")
            continue;
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto theme = EditorTheme::fromJsonData(file.readAll());
        if (!theme)
            continue;
        // The id comes from the file's content, not its name, so it has to be checked before
        // filePath() uses it for a later save or removal.
        if (!isSafeThemeId(theme->id)) {
            log().error(QStringLiteral("Skipping theme file %1: its id is not a single name").arg(entry.fileName()));
            continue;
        }
        loaded.append(*theme);
    }
    return loaded;
}

QString ThemeManager::filePath(const QString &id) const
{
    return m_directory + u'/' + id + QStringLiteral(".json");
}

EditorTheme ThemeManager::resolve(const QString &id) const
{
    // Starting from the system theme makes it the answer when no entry matches.
    EditorTheme theme = EditorTheme::system();
    for (const EditorTheme &candidate : m_themes) {
        if (candidate.id == id) {
            theme = candidate;
            break;
        }
    }
    // The returned theme can therefore carry another id than the one asked for. If the list has no
    // "light" or "dark" entry, the theme without variables is returned as it is.
    if (theme.variables.isEmpty()) {
        const QString fallback = m_systemIsDark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const EditorTheme &candidate : m_themes) {
            if (candidate.id == fallback)
                return candidate;
        }
    }
    return theme;
}

std::optional<QString> ThemeManager::jsonPath(const EditorTheme &theme) const
{
    if (theme.builtIn || !isSafeThemeId(theme.id))
        return std::nullopt;
    const QString path = filePath(theme.id);
    return QFileInfo(path).isFile() ? std::optional<QString>(path) : std::nullopt;
}

bool ThemeManager::save(const EditorTheme &theme)
{
    if (!isSafeThemeId(theme.id)) {
        log().error(QStringLiteral("Refusing to save a theme whose id is not a single name"));
        emit writeFailed(tr("The theme “%1” could not be saved: its id is not a valid file name.").arg(theme.name));
        return false;
    }
    // Writing comes before any change in memory, so a failure can return with the list still
    // matching what was there before.
    const auto written = Platform::AtomicFileWriter::write(filePath(theme.id), theme.toJsonData());
    if (!written) {
        log().error(QStringLiteral("Could not write theme %1: %2").arg(theme.id, written.errorString));
        emit writeFailed(tr("The theme “%1” could not be saved: %2").arg(theme.name, written.errorString));
        return false;
    }
    QList<EditorTheme> next = m_themes;
    auto found = std::find_if(next.begin(), next.end(), [&](const EditorTheme &t) { return t.id == theme.id; });
    // A user theme that shares a built-in's id never takes the built-in's place.
    if (found != next.end() && found->builtIn && !theme.builtIn)
        found = std::find_if(found + 1, next.end(), [&](const EditorTheme &t) { return t.id == theme.id && !t.builtIn; });
    if (found != next.end())
        *found = theme;
    else
        next.append(theme);
    // The list must be in place before the republish, because listeners that resolve the active id
    // read m_themes. The republish also happens when the list came out equal.
    setThemes(next);
    if (activeThemeID() == theme.id)
        republishActiveTheme();
    return true;
}

void ThemeManager::remove(const EditorTheme &theme)
{
    if (theme.builtIn)
        return;
    if (isSafeThemeId(theme.id))
        QFile::remove(filePath(theme.id)); // a missing file is no error
    QList<EditorTheme> next = m_themes;
    // Drops each user entry with this id, as several files may have carried the same one.
    next.removeIf([&](const EditorTheme &t) { return t.id == theme.id && !t.builtIn; });
    setThemes(next);
    // Checked on the new list: a built-in theme with the same id keeps the active id valid,
    // otherwise the selection falls back to the system theme.
    const bool idStillNamesATheme =
        std::any_of(m_themes.cbegin(), m_themes.cend(), [&](const EditorTheme &t) { return t.id == theme.id; });
    if (activeThemeID() == theme.id && !idStillNamesATheme)
        setActiveThemeID(EditorTheme::system().id);
}

std::optional<EditorTheme> ThemeManager::duplicate(const EditorTheme &theme, const QString &name)
{
    const QString base = idStem(name) + u'-' + QString::number(m_clock());
    QSet<QString> taken;
    for (const EditorTheme &existing : m_themes)
        taken.insert(existing.id);
    QString id = base;
    // The file check covers files that were skipped at load and so have no list entry; without it
    // the copy could overwrite one. With the clock at 1000, "My Theme" gives "my-theme-1000", then
    // "my-theme-1000-2" if that is taken.
    for (int suffix = 2; taken.contains(id) || QFileInfo::exists(filePath(id)); ++suffix)
        id = base + u'-' + QString::number(suffix);
    // A source without variables gives a copy without any, which resolve() then shows as light or
    // dark.
    EditorTheme copy{id, name, false, theme.variables};
    if (!save(copy))
        return std::nullopt;
    return copy;
}

void ThemeManager::updateActiveVariable(const QString &key, const QString &value)
{
    // This is a copy; the list sees the edit only if save() succeeds.
    EditorTheme theme = resolve(activeThemeID());
    if (theme.builtIn)
        return;
    theme.variables.insert(key, value);
    // Only these three keys feed the "--google-fonts" value, so other edits leave it alone. The
    // new value must already be inserted, as the rebuild reads it from the theme.
    if (key == u"--font-heading" || key == u"--font-body" || key == u"--font-mono")
        rebuildGoogleFonts(theme);
    save(theme);
}

void ThemeManager::rebuildGoogleFonts(EditorTheme &theme)
{
    QStringList families;
    for (const QString &key : {QStringLiteral("--font-heading"), QStringLiteral("--font-body"), QStringLiteral("--font-mono")}) {
        const auto found = theme.variables.constFind(key);
        if (found == theme.variables.constEnd())
            continue;
        // Only the first family of each stack counts, and a repeated one is listed once. Heading
        // "Lora", Georgia, serif with body "Inter", sans-serif and mono Menlo, monospace gives
        // "Inter,Lora".
        const QString family = ThemeFonts::leadingFamily(*found);
        if (ThemeFonts::googleFonts().contains(family) && !families.contains(family))
            families.append(family);
    }
    if (families.isEmpty()) {
        theme.variables.remove(QStringLiteral("--google-fonts"));
        return;
    }
    // Sorting makes the text independent of which role uses which font.
    families.sort();
    theme.variables.insert(QStringLiteral("--google-fonts"), families.join(u','));
}

void ThemeManager::reloadActiveTheme()
{
    const EditorTheme active = resolve(activeThemeID());
    if (active.builtIn || !isSafeThemeId(active.id))
        return;
    QFile file(filePath(active.id));
    // An unreadable or unparsable file ends the reload with the theme in memory unchanged and no
    // signal.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const auto reloaded = EditorTheme::fromJsonData(file.readAll());
    if (!reloaded)
        return;
    QList<EditorTheme> next = m_themes;
    for (EditorTheme &entry : next) {
        // The entry is found by the id inside the file just read, and built-in entries are passed
        // over.
        if (entry.id == reloaded->id && !entry.builtIn) {
            entry = *reloaded;
            break;
        }
    }
    setThemes(next);
    republishActiveTheme();
}

void ThemeManager::systemAppearanceChanged(bool isDark)
{
    if (isDark == m_systemIsDark)
        return;
    // Set before the signals, since resolve() picks light or dark from this value.
    m_systemIsDark = isDark;
    emit systemIsDarkChanged();
    republishActiveTheme();
}

void ThemeManager::republishActiveTheme()
{
    // The id is the same, the theme it names is not: the editor pages' settings sync
    // hears the key again and sends the resolved variables, the views hear the signal.
    m_settings.republish(activeThemeSetting().key());
    emit activeThemeIDChanged();
}

} // namespace Tessaryn
