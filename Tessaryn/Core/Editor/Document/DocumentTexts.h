#pragma once

#include <QCoreApplication>
#include <QString>

namespace Tessaryn {

// The document model's user-visible texts, translated with the English text as key.
inline QString documentText(const char *english)
{
    return QCoreApplication::translate("DocumentManager", english);
}

} // namespace Tessaryn
