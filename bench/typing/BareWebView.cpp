// A stock web view and nothing else: the text of a file as editable
// paragraphs (all of them, as one page), drawn the way the app draws its
// editor pages. The typing
// benchmark runs it beside the app, so the app's figures can be read against
// what the web engine alone costs for the same keys and the same blinking
// caret.
//
//   typing-bare-webview FILE [WIDTHxHEIGHT]

#include "MarkloomViews/PageLaunchTrace.h"
#include "MarkloomViews/WebViewRendering.h"
#include "Platform/LaunchTrace.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryFile>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>

namespace {

QString pageFor(const QString &text)
{
    QString paragraphs;
    for (const QString &line : text.split(QLatin1Char('\n')))
        paragraphs += QStringLiteral("<p>") + (line.isEmpty() ? QStringLiteral("<br>") : line.toHtmlEscaped())
            + QStringLiteral("</p>");
    return QStringLiteral("<!doctype html><html><head><meta charset='utf-8'></head><body style='margin:0'>"
                          "<div contenteditable style='min-height:100vh;box-sizing:border-box;padding:24px 140px;"
                          "font:16px sans-serif;outline:none'>")
        + paragraphs + QStringLiteral("</div></body></html>");
}

} // namespace

int main(int argc, char **argv)
{
    Platform::LaunchTrace::mark("main");
    QApplication app(argc, argv);
    Platform::LaunchTrace::mark("application");
    // The engine's GL and sandbox report at start would land among the benchmark's figures.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    Markloom::WebViewRendering::chooseForDisplay();
    if (argc < 2) {
        std::fprintf(stderr, "usage: typing-bare-webview FILE [WIDTHxHEIGHT]\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "typing-bare-webview: cannot read %s\n", argv[1]);
        return 1;
    }
    QSize size(1000, 760);
    if (argc > 2) {
        const QStringList parts = QString::fromLatin1(argv[2]).split(QLatin1Char('x'));
        if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
            size = QSize(parts[0].toInt(), parts[1].toInt());
    }

    QWebEngineView view;
    view.page()->setBackgroundColor(view.palette().color(QPalette::Window));
    view.resize(size);
    // Its moments on the same time line as the app's, read once its first frames are drawn.
    QObject::connect(view.page(), &QWebEnginePage::loadFinished, &view, [&view] {
        Platform::LaunchTrace::mark("page.loaded");
        QTimer::singleShot(500, &view, [&view] { Markloom::PageLaunchTrace::record(view.page()); });
    });
    Platform::LaunchTrace::mark("page.requested");
    // Loaded from a file: a page given as a string may hold no more than 2 MB.
    QTemporaryFile page(QDir::tempPath() + QStringLiteral("/typing-bare-webview-XXXXXX.html"));
    if (!page.open() || page.write(pageFor(QString::fromUtf8(file.readAll())).toUtf8()) < 0 || !page.flush()) {
        std::fprintf(stderr, "typing-bare-webview: cannot write the page\n");
        return 1;
    }
    view.load(QUrl::fromLocalFile(page.fileName()));
    view.show();
    return app.exec();
}
