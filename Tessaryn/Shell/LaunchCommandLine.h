#pragma once

#include <QCommandLineParser>
#include <QStringList>

class QCoreApplication;

namespace Tessaryn {

// The launch's command line: the help and version options and the files to open.
// It is read once before the application object exists, so that --help and --version
// print their answer and end the process without a display; errors are reported once
// the application has taken its own options (-platform, -style…) off the line.
class LaunchCommandLine {
public:
    LaunchCommandLine();

    // Answers --help, --help-all or --version on the console and ends the process with
    // status 0 when the line asks for one of them; returns otherwise. Call it before
    // the application object is made.
    void answerInformationRequest(int argc, char **argv);

    // The files named on the line left after the application took its options; an
    // unknown option is reported and ends the process, as usual for a command line.
    QStringList files(const QCoreApplication &app);

private:
    QCommandLineParser m_parser;
};

} // namespace Tessaryn
