/*
 * Serves export pages from memory: publish() files the HTML under a new id and returns its
 * address, requestStarted() answers a load of that address, and withdraw() drops the entry. A
 * document stays in the table until it is withdrawn, so each publish() needs its withdraw(). The
 * handler is installed on the export profile, which a page must use to reach the documents.
 */
#include "Core/Editor/Export/ExportDocumentSchemeHandler.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QUuid>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>

namespace Tessaryn {

QWebEngineProfile *ExportDocumentSchemeHandler::exportProfile()
{
    static QWebEngineProfile *profile = [] {
        auto *made = new QWebEngineProfile(QCoreApplication::instance()); // no storage name: off the record
        made->installUrlSchemeHandler(scheme, shared());
        QWebEngineSettings *settings = made->settings();
        // Export pages show the document only: no script of theirs runs, nothing is
        // fetched from elsewhere.
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
        return made;
    }();
    return profile;
}

ExportDocumentSchemeHandler *ExportDocumentSchemeHandler::shared()
{
    static ExportDocumentSchemeHandler *handler = new ExportDocumentSchemeHandler(QCoreApplication::instance());
    return handler;
}

QUrl ExportDocumentSchemeHandler::publish(const QByteArray &html)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_documents.insert(id, html);
    // The address is the scheme, a colon and the id, so path() gives back the id, the key for
    // withdraw() and requestStarted().
    return QUrl(QLatin1String(scheme) + QLatin1Char(':') + id);
}

void ExportDocumentSchemeHandler::withdraw(const QUrl &address)
{
    m_documents.remove(address.path());
}

void ExportDocumentSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const auto found = m_documents.constFind(job->requestUrl().path());
    // Only the page's own load, never a request from inside a document.
    if (found == m_documents.constEnd() || !job->initiator().isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job owns the buffer, which must outlive this call because the reply is read later. The
    // buffer holds its own reference to the bytes, so a withdraw() meanwhile does not cut the
    // reply short.
    auto *document = new QBuffer(job);
    document->setData(*found);
    document->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=utf-8", document);
}

} // namespace Tessaryn
