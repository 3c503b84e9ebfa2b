#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

namespace Tessaryn {

// Serves the documents being rendered for export, each under a one-time address
// "tessaryn-export:<id>", to the top-level load of an export page only. (Loading
// HTML as a string is limited to 2 MB, which a document with pictures exceeds.)
class ExportDocumentSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static constexpr char scheme[] = "tessaryn-export";

    // The profile export pages are rendered in: off the record, this handler installed.
    static QWebEngineProfile *exportProfile();
    static ExportDocumentSchemeHandler *shared();

    // Makes the HTML available and answers its address; withdraw it when done.
    QUrl publish(const QByteArray &html);
    void withdraw(const QUrl &address);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    QHash<QString, QByteArray> m_documents;
};

} // namespace Tessaryn
