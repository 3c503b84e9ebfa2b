// Runs the editor page's benchmark in the web engine the app uses: serves the
// folder of the HTML file given on the command line on the app's own page
// scheme (as the app serves the editor page), loads the file and prints the page's "BENCH ..."
// console lines until it logs "BENCH done"; a "BENCH_MEMORY name" line is answered with the
// page process's resident memory as "BENCH name: N MB". Started by the page's
// `npm run bench`, which builds the page and the benchmark document.
//
//   page-runner FILE.html

#include "BenchEnvironment.h"

#include "Markloom/EditorAssetSchemeHandler.h"
#include "Markloom/MarkloomSchemes.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdio>

namespace {

constexpr int timeoutMs = 590000;

// The resident memory of a process, in MB; -1 when it cannot be read.
long residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    }
    return -1;
}

class ConsolePage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int, const QString &) override
    {
        if (message.startsWith(QLatin1String("BENCH_MEMORY "))) {
            std::printf("BENCH %s: %ld MB\n", qPrintable(message.mid(13)), residentMegabytes(renderProcessPid()));
            std::fflush(stdout);
            return;
        }
        if (!message.startsWith(QLatin1String("BENCH ")))
            return;
        std::printf("%s\n", qPrintable(message));
        std::fflush(stdout);
        if (message == QLatin1String("BENCH done"))
            QCoreApplication::exit(0);
    }
};

} // namespace

int main(int argc, char **argv)
{
    Bench::prepareWebEngineRun(true);
    Markloom::registerSchemes();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: page-runner FILE.html\n");
        return 2;
    }
    const QFileInfo file(QString::fromLocal8Bit(argv[1]));
    QWebEngineProfile profile;
    profile.installUrlSchemeHandler(Markloom::EditorAssetSchemeHandler::scheme,
                                    new Markloom::EditorAssetSchemeHandler(file.absolutePath(), &profile));
    QWebEngineView view;
    auto *page = new ConsolePage(&profile, &view);
    view.setPage(page);
    view.resize(1000, 800);
    view.show();
    QUrl url;
    url.setScheme(QLatin1String(Markloom::EditorAssetSchemeHandler::scheme));
    url.setHost(QLatin1String(Markloom::EditorAssetSchemeHandler::host));
    url.setPath(QLatin1Char('/') + file.fileName());
    view.load(url);
    QTimer::singleShot(timeoutMs, &app, [] {
        std::fprintf(stderr, "page-runner: the page did not finish\n");
        QCoreApplication::exit(1);
    });
    return app.exec();
}
