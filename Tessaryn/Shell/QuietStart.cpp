#include "Shell/QuietStart.h"

#include <QLoggingCategory>
#include <QString>

namespace Tessaryn {

const char *QuietStart::loggingRules()
{
    // "qt.webenginecontext" prints the engine's GL and sandbox set-up on every start;
    // "js" carries the page's console messages (its warnings and errors stay).
    return "qt.webenginecontext.info=false\n"
           "qt.webenginecontext.debug=false\n"
           "js.info=false\n"
           "js.debug=false\n";
}

void QuietStart::install()
{
    QLoggingCategory::setFilterRules(QString::fromLatin1(loggingRules()));
}

} // namespace Tessaryn
