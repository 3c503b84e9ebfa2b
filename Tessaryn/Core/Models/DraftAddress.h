#pragma once

#include <QUrl>

namespace Tessaryn {

// The internal tab address of a new document that has no file yet.
inline QUrl draftTabURL()
{
    return QUrl(QStringLiteral("tessaryn://draft"));
}

} // namespace Tessaryn
