/*
 * Declares two custom URL schemes to Qt WebEngine and then prepares the spell-checking
 * dictionaries, all at most once per process.
 */
#include "Markloom/MarkloomSchemes.h"

#include "Markloom/SpellChecking/SpellCheckEngine.h"

#include <QWebEngineUrlScheme>

namespace Markloom {

void registerSchemes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    QWebEngineUrlScheme app("markloom");
    app.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    app.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    // Registration takes the scheme as it stands now, so syntax and flags have to be set before
    // it.
    QWebEngineUrlScheme::registerScheme(app);

    QWebEngineUrlScheme media("tessaryn-media");
    media.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    media.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(media);

    WebEngineSpellCheck::prepareDictionaries();
}

} // namespace Markloom
