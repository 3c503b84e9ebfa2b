#pragma once

#include "Markloom/BasePlugin.h"

namespace Tessaryn {

// Tells when the editor page on its bridge reports "ready" (its editor is built and
// takes calls): once per "ready", also the one replayed to a page taken over from a spare.
class PageReadyPlugin : public Markloom::BasePlugin {
    Q_OBJECT
public:
    using BasePlugin::BasePlugin;

signals:
    void ready();

protected:
    void registerJSEventSubscriptions() override;
};

} // namespace Tessaryn
