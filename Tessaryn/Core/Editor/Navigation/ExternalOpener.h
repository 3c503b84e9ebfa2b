#pragma once

#include <QUrl>

namespace Tessaryn {

// Hands followed addresses and files to the desktop, refusing what would run code:
// script and data schemes, addresses without a scheme, file addresses naming another
// machine, and local programs, scripts and launchers (those are shown in their folder
// instead).
class ExternalOpener {
public:
    enum class Decision { open, reveal, ignore };

    static Decision decide(const QUrl &url);
    // Carries out decide(): the desktop's default handler, the file manager, or nothing.
    // When nothing on the desktop opens it, the user is told.
    static void open(const QUrl &url);
};

} // namespace Tessaryn
