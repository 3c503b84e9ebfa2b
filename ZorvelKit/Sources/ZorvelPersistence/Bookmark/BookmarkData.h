#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>

namespace Zorvel {

// Bookmark data on Linux: our own versioned record of an item's path and its
// identity on disk (device, inode), kept as compact JSON:
//   {"version":1,"path":"/abs/path","device":"2049","inode":"1234"}
// (device and inode as decimal text, so 64-bit values survive JSON numbers).
// A bookmark finds its item again by identity after a move: the recorded path
// while it still names the same identity, otherwise wherever the locator finds it.
// A file is saved by renaming a new file over it, so a regular file still at its
// path is the same file under a new identity: it is not looked for elsewhere.
namespace BookmarkData {

struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const Identity &, const Identity &) = default;
};

// Finds the current path of an item by its identity.
using Locator = std::function<std::optional<QString>(const Identity &)>;

struct Resolution {
    QUrl url;           // file URL of the item, marked as a directory for a folder
    bool stale = false; // the item was found away from the recorded path
};

// Data for the item at this path; none when the item does not exist.
std::optional<QByteArray> make(const QString &path);

// The item's current URL; none when the data is malformed or the item is gone.
// `knownPath`: where the item was last known to be, when that is newer than the
// recorded path (a move reported since the data was made); the recorded path
// when empty.
std::optional<Resolution> resolve(const QByteArray &data, const Locator &locator = {},
                                  const QString &knownPath = {});

// The path recorded in the data, without resolving it; none when malformed.
std::optional<QString> recordedPath(const QByteArray &data);
// The identity recorded in the data; none when malformed.
std::optional<Identity> recordedIdentity(const QByteArray &data);

// The identity of the item at this path (symbolic links followed), if it exists.
std::optional<Identity> identity(const QString &path);

} // namespace BookmarkData

// Security-scoped access has no Linux counterpart: starting and stopping are
// no-ops that still balance, so callers keep their pairing and tests can check it.
class SecurityScope {
public:
    static bool startAccessing(const QUrl &url);
    static void stopAccessing(const QUrl &url);
    // How many starts of this URL have not been stopped yet.
    static int openAccessCount(const QUrl &url);
};

} // namespace Zorvel
