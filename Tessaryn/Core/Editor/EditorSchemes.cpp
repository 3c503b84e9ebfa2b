/*
 * Registers the web schemes of the editor library and of export pages; repeated calls reach the
 * library again but register the export scheme once.
 */
#include "Core/Editor/EditorSchemes.h"

#include "Core/Editor/Export/ExportDocumentSchemeHandler.h"
#include "Markloom/MarkloomSchemes.h"

#include <QWebEngineUrlScheme>

namespace Tessaryn {

void registerSchemes()
{
    Markloom::registerSchemes();
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme exports(ExportDocumentSchemeHandler::scheme);
    // Such an address has no host: all after the colon is path.
    exports.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    exports.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(exports);
}

} // namespace Tessaryn
