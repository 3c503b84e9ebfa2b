/*
 * Finds the folder with the spelling dictionary, then switches a profile's spell checking and
 * records the state in the user defaults. The order at startup matters: prepareDictionaries() may
 * set the environment variable that findDictionariesFolder() reads when shared() builds the
 * engine. The folder found decides canToggle(), on which the constructor, toggle() and isEnabled()
 * all depend.
 */
#include "Markloom/SpellChecking/SpellCheckEngine.h"

#include "Markloom/EditorProfile.h"
#include "Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QWebEngineProfile>

namespace Markloom {

namespace {
const QString dictionariesFolderName = QStringLiteral("qtwebengine_dictionaries");
const char dictionariesPathVariable[] = "QTWEBENGINE_DICTIONARIES_PATH";

QString folderHoldingDictionary(const QStringList &candidates)
{
    // For "en-US" the file sought is "en-US.bdic". A folder without it is passed over, the first
    // match wins, and no match gives an empty string.
    const QString dictionary = QLatin1String(WebEngineSpellCheck::language) + QStringLiteral(".bdic");
    for (const QString &candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate + QLatin1Char('/') + dictionary).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

} // namespace

QString WebEngineSpellCheck::findDictionariesFolder()
{
    // Where the engine itself looks: the variable when set, else beside the
    // executable and in Qt's data folder.
    const QString overridden = qEnvironmentVariable(dictionariesPathVariable);
    // A set variable is the sole candidate: if its folder lacks the dictionary, the result is
    // empty and the other places are not tried.
    if (!overridden.isEmpty())
        return folderHoldingDictionary({overridden});
    // applicationDirPath() needs an application object; before there is one, the process's own
    // executable link gives the folder.
    const QString executableDir = QCoreApplication::instance()
                                      ? QCoreApplication::applicationDirPath()
                                      : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return folderHoldingDictionary({executableDir + QLatin1Char('/') + dictionariesFolderName,
                                    QLibraryInfo::path(QLibraryInfo::DataPath) + QLatin1Char('/') + dictionariesFolderName});
}

void WebEngineSpellCheck::prepareDictionaries()
{
    // A variable that is already set is kept, even when its folder holds no dictionary.
    if (!findDictionariesFolder().isEmpty() || !qEnvironmentVariableIsEmpty(dictionariesPathVariable))
        return;
    // The bundle's places, as for the editor page: beside the executable, installed,
    // and in the build tree.
    const QString bundle = QStringLiteral("Markloom_Markloom.bundle/") + dictionariesFolderName;
    const QString executableDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QString bundled = folderHoldingDictionary({executableDir + QLatin1Char('/') + bundle,
                                                     executableDir + QStringLiteral("/../share/tessaryn/") + bundle,
                                                     QStringLiteral(MARKLOOM_BUNDLE_DIR "/") + dictionariesFolderName});
    if (!bundled.isEmpty())
        qputenv(dictionariesPathVariable, QFile::encodeName(bundled));
}

WebEngineSpellCheck::WebEngineSpellCheck(QWebEngineProfile *profile, Platform::UserDefaults &defaults,
                                         QString dictionariesFolder)
    : m_profile(profile)
    , m_defaults(defaults)
    , m_dictionariesFolder(std::move(dictionariesFolder))
{
    if (!canToggle())
        return;
    m_profile->setSpellCheckLanguages({QLatin1String(language)});
    m_profile->setSpellCheckEnabled(m_defaults.boolValue(QLatin1String(stateKey)));
}

WebEngineSpellCheck &WebEngineSpellCheck::shared()
{
    // The folder is searched once, on the first call, so a variable set after that no longer
    // affects canToggle().
    static WebEngineSpellCheck *engine =
        new WebEngineSpellCheck(EditorProfile::shared(), Platform::UserDefaults::standard(), findDictionariesFolder());
    return *engine;
}

void WebEngineSpellCheck::toggle()
{
    if (!canToggle())
        return;
    // The new state comes from the profile, not from the record: with the profile off and the
    // record true, a toggle turns the profile on and records true again.
    const bool enabled = !m_profile->isSpellCheckEnabled();
    m_profile->setSpellCheckEnabled(enabled);
    m_defaults.set(QLatin1String(stateKey), enabled);
}

bool WebEngineSpellCheck::isEnabled() const
{
    // Reads the record, which another writer of the user defaults can change without the profile
    // following; the next toggle brings the two together.
    return canToggle() && m_defaults.boolValue(QLatin1String(stateKey));
}

} // namespace Markloom
