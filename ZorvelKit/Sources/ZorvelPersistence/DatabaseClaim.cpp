#include "ZorvelPersistence/DatabaseClaim.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Zorvel {

DatabaseClaim::DatabaseClaim(const QString &databasePath)
{
    // Opened for writing, so that the lock also holds on a network file system; closed
    // on exec, so that no program the instance starts keeps it after the instance ends.
    const QByteArray path = QFile::encodeName(databasePath + QStringLiteral(".claim"));
    m_file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_file < 0)
        return;
    if (::flock(m_file, LOCK_EX | LOCK_NB) == 0)
        return;
    m_heldElsewhere = errno == EWOULDBLOCK;
    ::close(m_file);
    m_file = -1;
}

DatabaseClaim::~DatabaseClaim()
{
    if (m_file >= 0)
        ::close(m_file);
}

} // namespace Zorvel
