#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace Panorel {

// A moved or deleted file (exact) or folder with everything inside it (subtree),
// named by its absolute path without a trailing slash.
class ResourceScope
{
public:
    enum class Kind { Exact, Subtree };

    static ResourceScope exact(const QString &path) { return ResourceScope(Kind::Exact, path); }
    static ResourceScope subtree(const QString &path) { return ResourceScope(Kind::Subtree, path); }

    Kind kind() const { return m_kind; }
    QString path() const { return m_path; }

    // A test on URLs built once and applied to many: compares absolute URL texts,
    // so a fragment or another percent-encoding does not match.
    std::function<bool(const QUrl &)> matcher() const;
    bool covers(const QUrl &url) const;

    // The URL as it reads after the scope moved to newPath; none when the scope does
    // not concern it (not a file URL, or a path outside). Compares decoded paths; drops
    // fragment and query; keeps the directory form of the given URL.
    std::optional<QUrl> rewriting(const QUrl &url, const QString &newPath) const;

    friend bool operator==(const ResourceScope &a, const ResourceScope &b)
    {
        return a.m_kind == b.m_kind && a.m_path == b.m_path;
    }

private:
    ResourceScope(Kind kind, const QString &path) : m_kind(kind), m_path(path) {}

    Kind m_kind;
    QString m_path;
};

} // namespace Panorel
