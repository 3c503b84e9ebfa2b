/*
 * Sorts the errno of a failed read or write into the few codes the document model tells apart,
 * with a generic code for the rest.
 */
#include "Core/Editor/Document/DocumentError.h"

#include <cerrno>
#include <cstring>

namespace Tessaryn {

DocumentError DocumentError::fromReadErrno(int errorNumber)
{
    const QString text = QString::fromLocal8Bit(std::strerror(errorNumber));
    switch (errorNumber) {
    case ENOENT:
    // ENOTDIR means that a parent in the path is not a folder, so no file can be there either.
    case ENOTDIR:
        return make(Code::fileReadNoSuchFile, text);
    case EACCES:
    case EPERM:
        return make(Code::fileReadNoPermission, text);
    default:
        return make(Code::fileReadUnknown, text);
    }
}

DocumentError DocumentError::fromWriteErrno(int errorNumber, const QString &description)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return make(Code::fileWriteOutOfSpace, description);
    case EACCES:
    case EPERM:
    case EROFS:
        return make(Code::fileWriteNoPermission, description);
    default:
        return make(Code::fileWriteUnknown, description);
    }
}

} // namespace Tessaryn
