#pragma once

#include <QCoreApplication>
#include <QtGlobal>

namespace Tessaryn {

// Whether the process may open enough files to run: the web engine with its
// processes, the file watches and a window of documents take about a hundred, and
// below that the web engine stops the process outright.
class OpenFileLimitCheck {
    Q_DECLARE_TR_FUNCTIONS(OpenFileLimitCheck)

public:
    static constexpr quint64 minimum = 256;

    // True when `limit` (the limit in force once raised) is enough; else says so on the
    // console and in an alert, and the launch ends with an error status.
    static bool suffices(quint64 limit);
};

} // namespace Tessaryn
