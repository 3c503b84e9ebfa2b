#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace Platform {

// The desktop's default applications, reached through its opener, xdg-open. The
// opener runs on its own, never waited for (it may first start a program), and
// only its end tells whether a program took the file or address: an opener that
// cannot be started, ends with an error (no application is set up for the type,
// the file is gone) or is killed opened nothing, and the user is told so.
// GUI thread only.
class DefaultApplications {
public:
    DefaultApplications() = delete;

    // Called once it is known that nothing was opened.
    using NotOpened = std::function<void()>;

    // Hands the file or address to the opener, without a shell. When nothing opens
    // it, `notOpened` is called, or, without one, a user notice names what could not
    // be opened. A context that is gone by then gets no call.
    static void open(const QUrl &url, QObject *context = nullptr, NotOpened notOpened = {});

    // How the user is told: the title names the file or address, the message says why.
    static QString notOpenedTitle(const QUrl &url);
    static QString notOpenedMessage(const QUrl &url);
    // A file by its name, an address without its query and fragment.
    static QString displayName(const QUrl &url);
};

} // namespace Platform
