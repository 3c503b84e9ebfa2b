#pragma once

namespace Tessaryn {

// Keeps the console to the application's own log lines: the web engine's context
// report at every launch and the editor pages' console chatter are switched off.
// Rules given in QT_LOGGING_RULES still win, so they can be turned back on.
class QuietStart {
public:
    QuietStart() = delete;

    static const char *loggingRules();
    static void install();
};

} // namespace Tessaryn
