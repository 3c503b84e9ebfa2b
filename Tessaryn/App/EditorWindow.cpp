#include "App/EditorWindow.h"

#include "Markloom/BridgeTransport.h"
#include "Markloom/EditorAssets.h"
#include "Markloom/EditorProfile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QStringDecoder>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace Tessaryn {

EditorWindow::EditorWindow(const QString &filePath, QWidget *parent)
    : QMainWindow(parent)
    , m_filePath(filePath.isEmpty() ? QString() : QFileInfo(filePath).absoluteFilePath())
{
    resize(1000, 760);
    setWindowTitle(m_filePath.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(m_filePath).fileName());

    m_view = new QWebEngineView(this);
    auto *page = new QWebEnginePage(Markloom::EditorProfile::shared(), m_view);
    m_transport = new Markloom::BridgeTransport(page);
    Markloom::EditorProfile::preparePage(page, m_transport);
    m_view->setPage(page);
    setCentralWidget(m_view);
    connect(m_transport, &Markloom::BridgeTransport::messageReceived, this, &EditorWindow::onPageMessage);

    if (Markloom::EditorAssets::folder().isEmpty()) {
        m_view->setHtml(QStringLiteral("<p>The editor page is missing. Build it with scripts/run.</p>"));
        return;
    }
    page->load(QUrl(Markloom::EditorAssets::entryUrl()));
}

void EditorWindow::onPageMessage(const QVariantMap &message)
{
    if (message.value(QStringLiteral("type")).toString() == QLatin1String("ready"))
        loadFileIntoPage();
}

void EditorWindow::loadFileIntoPage()
{
    QString markdown;
    if (!m_filePath.isEmpty()) {
        QFile file(m_filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            QMessageBox::warning(this, QStringLiteral("Cannot open file"),
                                 QStringLiteral("%1: %2").arg(m_filePath, file.errorString()));
        } else {
            QStringDecoder decoder(QStringDecoder::Utf8);
            markdown = decoder.decode(file.readAll());
            if (decoder.hasError()) {
                QMessageBox::warning(this, QStringLiteral("Cannot open file"),
                                     QStringLiteral("%1 is not valid UTF-8 text.").arg(m_filePath));
                markdown.clear();
            }
        }
    }
    const QJsonObject call{{QStringLiteral("method"), QStringLiteral("setMarkdown")},
                           {QStringLiteral("args"), QJsonArray{markdown, m_filePath, QJsonValue::Null}}};
    m_view->page()->runJavaScript(QStringLiteral("window.Markloom._bridge.dispatch(%1)")
                                      .arg(QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact))));
}

} // namespace Tessaryn
