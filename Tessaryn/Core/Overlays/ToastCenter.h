#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace Tessaryn {

// A window's list of short, non-modal messages: at most three at once, the newest
// kept, each going away by itself a few seconds after it was shown. While its window
// is not on the screen yet the few seconds do not run: a toast raised during launch
// counts them from the moment the window appears. GUI thread only.
class ToastCenter : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QUuid id;
        QString message;
        std::optional<QString> detail;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    static constexpr int maximumEntries = 3;
    static constexpr int dismissDelayMs = 4000;

    // Runs an action after a delay; tests hand in a fake clock.
    using Scheduler = std::function<void(int delayMs, std::function<void()> action)>;

    explicit ToastCenter(QObject *parent = nullptr);
    ToastCenter(Scheduler scheduler, QObject *parent = nullptr);

    const QList<Entry> &entries() const { return m_entries; }

    void show(const QString &message, const std::optional<QString> &detail = std::nullopt);
    // Removes the toast with that id; an unknown id changes nothing.
    void dismiss(const QUuid &id);

    // Whether the window showing the toasts is on the screen (it is unless told
    // otherwise). Toasts shown while it is not start their delay when it comes.
    void setOnScreen(bool onScreen);
    bool isOnScreen() const { return m_onScreen; }

signals:
    void entriesChanged();

private:
    void scheduleDismissal(const QUuid &id);

    Scheduler m_scheduler;
    QList<Entry> m_entries;
    bool m_onScreen = true;
    QList<QUuid> m_waitingForScreen;
};

} // namespace Tessaryn
