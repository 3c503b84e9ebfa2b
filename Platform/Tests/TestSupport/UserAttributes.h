#pragma once

#include "TestSupport/Prerequisite.h"

#include <QFile>
#include <QString>
#include <QTest>

#include <cerrno>
#include <sys/xattr.h>

namespace TestSupport {

// Whether the file system holding `path` keeps user attributes: writes a probe
// attribute to the file and removes it again. Other failures (a missing file) answer
// true, so that the test goes on and reports them itself.
inline bool keepsUserAttributes(const QString &path)
{
    static constexpr char probe[] = "user.org.tessaryn.Tessaryn.probe";
    const QByteArray file = QFile::encodeName(path);
    if (::setxattr(file.constData(), probe, "1", 1, 0) != 0)
        return errno != ENOTSUP && errno != EOPNOTSUPP;
    ::removexattr(file.constData(), probe);
    return true;
}

} // namespace TestSupport

// Skips the calling test where the file system holding `path` keeps no user attributes.
#define SKIP_WITHOUT_USER_ATTRIBUTES(path)                                                                            \
    do {                                                                                                              \
        REQUIRE_PREREQUISITE(TestSupport::keepsUserAttributes(path),                                                 \
                             "a temporary folder on a file system that keeps user attributes");                      \
    } while (false)
