#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace Platform {

// What the user must be told once about the application's own files (a damaged file
// kept aside, a database that cannot be kept), or by code without a window of its own
// (nothing on the desktop opened a file). Notices are posted from anywhere from
// start-up on, before any window exists, and each is handed once to the presenter
// that the application installs when it has a window to show them over. GUI thread only.
class UserNotices {
public:
    struct Notice {
        QString title;
        QString message;

        friend bool operator==(const Notice &, const Notice &) = default;
    };
    using Presenter = std::function<void(const Notice &)>;

    UserNotices() = delete;

    static void post(const QString &title, const QString &message);
    // Presents the notices posted so far at once, and every later one as it comes.
    static void setPresenter(Presenter presenter);
    // The notices posted and not presented yet, which are then dropped (for tests).
    static QList<Notice> takePending();
};

} // namespace Platform
