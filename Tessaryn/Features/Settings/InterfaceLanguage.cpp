/*
 * Picks the interface locale from the settings, loads the matching translation catalogues and
 * installs them in the application. The choice is kept apart from applying it, so choose() changes
 * nothing global. Apply it before widgets are built, since texts already fetched through tr() do
 * not change by themselves.
 */
#include "Features/Settings/InterfaceLanguage.h"

#include "Features/Settings/GeneralSettingsModel.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Tessaryn {

namespace {
// Qt's catalogue "qt" brings the base and multimedia modules' texts along; the web
// engine's widgets have their own.
const QStringList qtCatalogueNames{QStringLiteral("qt"), QStringLiteral("qtwebengine")};
const QString appCatalogueName = QStringLiteral("tessaryn");

void loadInto(std::vector<std::unique_ptr<QTranslator>> &translators, const QLocale &locale, const QString &name,
              const QString &directory)
{
    // A catalogue that cannot be loaded is left out, and its texts stay as written in the source.
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(locale, name, QStringLiteral("_"), directory))
        translators.push_back(std::move(translator));
}
} // namespace

InterfaceLanguage::Catalogues InterfaceLanguage::installedCatalogues()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral(":/i18n")};
}

InterfaceLanguage::Choice InterfaceLanguage::choose(const AppSettings &settings, const QLocale &system,
                                                    const Catalogues &where)
{
    Choice choice{AppLanguage::interfaceLocale(settings, system), {}};
    for (const QString &name : qtCatalogueNames)
        loadInto(choice.translators, choice.locale, name, where.qtDirectory);
    loadInto(choice.translators, choice.locale, appCatalogueName, where.appDirectory);
    return choice;
}

QLocale InterfaceLanguage::applyAtStartup(QCoreApplication &app, const AppSettings &settings)
{
    Choice choice = choose(settings, QLocale::system(), installedCatalogues());
    // GeneralSettingsModel's default argument picks up this locale as the one in use.
    QLocale::setDefault(choice.locale);
    for (std::unique_ptr<QTranslator> &translator : choice.translators) {
        // Qt searches the translator installed last first, so the application's catalogue goes
        // before Qt's own.
        QCoreApplication::installTranslator(translator.get());
        // Ownership passes to the application, which must keep the translators alive while they
        // are installed.
        translator.release()->setParent(&app);
    }
    return choice.locale;
}

} // namespace Tessaryn
