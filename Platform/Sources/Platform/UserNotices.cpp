/*
 * Queues notices until a presenter is installed, then hands each one straight to it; both paths
 * share one instance created on first use.
 */
#include "Platform/UserNotices.h"

namespace Platform {

namespace {

struct Notices {
    UserNotices::Presenter presenter;
    QList<UserNotices::Notice> pending;
};

Notices &notices()
{
    static Notices instance;
    return instance;
}

} // namespace

void UserNotices::post(const QString &title, const QString &message)
{
    Notices &all = notices();
    if (all.presenter)
        all.presenter({title, message});
    else
        all.pending.append({title, message});
}

void UserNotices::setPresenter(Presenter presenter)
{
    Notices &all = notices();
    all.presenter = std::move(presenter);
    if (!all.presenter)
        return;
    // The queue is emptied before the loop, so a notice posted from inside the presenter goes
    // directly to it and leaves the iteration undisturbed.
    for (const Notice &notice : std::exchange(all.pending, {}))
        all.presenter(notice);
}

QList<UserNotices::Notice> UserNotices::takePending()
{
    return std::exchange(notices().pending, {});
}

} // namespace Platform
