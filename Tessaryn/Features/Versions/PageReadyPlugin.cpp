/*
 * Passes the page's EditorReady event on as the Qt signal ready.
 */
#include "Features/Versions/PageReadyPlugin.h"

namespace Tessaryn {

void PageReadyPlugin::registerJSEventSubscriptions()
{
    onJSEvent<Markloom::EditorReady>([this](const Markloom::EditorReady &) { emit ready(); });
}

} // namespace Tessaryn
