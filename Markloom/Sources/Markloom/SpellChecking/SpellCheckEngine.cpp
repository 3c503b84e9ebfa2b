#include "Markloom/SpellChecking/SpellCheckEngine.h"

#include "Markloom/EditorProfile.h"
#include "Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QWebEngineProfile>

namespace Markloom {

namespace {
const QString dictionariesFolderName = QStringLiteral("qtwebengine_dictionaries");
const char dictionariesPathVariable[] = "QTWEBENGINE_DICTIONARIES_PATH";
} // namespace

QString WebEngineSpellCheck::findDictionariesFolder()
{
    const QString dictionary = QLatin1String(language) + QStringLiteral(".bdic");
    QStringList candidates;
    const QString overridden = qEnvironmentVariable(dictionariesPathVariable);
    if (!overridden.isEmpty())
        candidates << overridden;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QLatin1Char('/') + dictionariesFolderName;
    candidates << QStringLiteral(MARKLOOM_BUNDLE_DIR "/") + dictionariesFolderName
               << QLibraryInfo::path(QLibraryInfo::DataPath) + QLatin1Char('/') + dictionariesFolderName;
    for (const QString &candidate : std::as_const(candidates)) {
        if (QFileInfo(candidate + QLatin1Char('/') + dictionary).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

WebEngineSpellCheck::WebEngineSpellCheck(QWebEngineProfile *profile, Platform::UserDefaults &defaults,
                                         QString dictionariesFolder)
    : m_profile(profile)
    , m_defaults(defaults)
    , m_dictionariesFolder(std::move(dictionariesFolder))
{
    if (!canToggle())
        return;
    // The engine looks for its dictionaries when it first checks a word.
    if (qEnvironmentVariableIsEmpty(dictionariesPathVariable))
        qputenv(dictionariesPathVariable, QFile::encodeName(m_dictionariesFolder));
    m_profile->setSpellCheckLanguages({QLatin1String(language)});
    m_profile->setSpellCheckEnabled(m_defaults.boolValue(QLatin1String(stateKey)));
}

WebEngineSpellCheck &WebEngineSpellCheck::shared()
{
    static WebEngineSpellCheck *engine =
        new WebEngineSpellCheck(EditorProfile::shared(), Platform::UserDefaults::standard(), findDictionariesFolder());
    return *engine;
}

void WebEngineSpellCheck::toggle()
{
    if (!canToggle())
        return;
    const bool enabled = !m_profile->isSpellCheckEnabled();
    m_profile->setSpellCheckEnabled(enabled);
    m_defaults.set(QLatin1String(stateKey), enabled);
}

bool WebEngineSpellCheck::isEnabled() const
{
    return canToggle() && m_defaults.boolValue(QLatin1String(stateKey));
}

} // namespace Markloom
