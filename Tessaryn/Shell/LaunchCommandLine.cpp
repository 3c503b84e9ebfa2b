#include "Shell/LaunchCommandLine.h"

#include <QCoreApplication>

namespace Tessaryn {

LaunchCommandLine::LaunchCommandLine()
{
    m_parser.setApplicationDescription(QStringLiteral("A Markdown editor"));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Markdown files to open."), QStringLiteral("[files…]"));
}

void LaunchCommandLine::answerInformationRequest(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Options of the application object are not known yet: errors wait for files().
    m_parser.parse(arguments);
    const bool asked = m_parser.isSet(QStringLiteral("help")) || m_parser.isSet(QStringLiteral("help-all"))
        || m_parser.isSet(QStringLiteral("version"));
    if (!asked)
        return;
    // A core application needs no display; the parser prints its answer and exits.
    QCoreApplication console(argc, argv);
    m_parser.process(console);
}

QStringList LaunchCommandLine::files(const QCoreApplication &app)
{
    m_parser.process(app);
    return m_parser.positionalArguments();
}

} // namespace Tessaryn
