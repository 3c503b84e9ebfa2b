#pragma once

#include "Platform/RegularFile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <optional>
#include <utility>

class QWebEngineProfile;

namespace Tessaryn {

// Serves local media to the editor page on the "tessaryn-media" scheme: the file
// named by the URL's path, streamed from disk (never read whole into memory), with
// byte ranges when the request asks for one. It answers only requests that the
// editor page (or another page of an allowed origin) initiated, and only for
// regular files; folders, devices, pipes and missing files are refused.
//
// Stateless: every request opens the file anew. The engine calls it on the GUI thread.
class TessarynMediaSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    // How a request is answered, decided from the file and the request alone.
    struct ReplyPlan {
        enum class Kind { fail, plain, http };
        enum class Failure { none, badURL, fileDoesNotExist, cannotOpenFile, badServerResponse };

        Kind kind = Kind::fail;
        Failure failure = Failure::none;
        QByteArray mimeType;
        int status = 0;     // 200 or 206 for http answers
        qint64 offset = 0;  // where the answer starts in the file
        qint64 length = 0;  // how many bytes it carries
        // The header fields of an http answer, in order.
        QList<std::pair<QByteArray, QByteArray>> headers;
        // The error logged for a failure, with %1 for the path; empty: nothing is logged.
        QString logMessage;

        friend bool operator==(const ReplyPlan &, const ReplyPlan &) = default;
    };

    // What opening the requested path found.
    struct FileFacts {
        using State = Platform::RegularFile::State;
        State state = State::missing;
        qint64 size = 0;
    };

    // `allowedInitiators`: the origins whose pages may load media; the editor page's
    // origin ("markloom://editor") when empty.
    explicit TessarynMediaSchemeHandler(QList<QUrl> allowedInitiators = {}, QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // Installs one handler for the scheme on the profile, unless it has one already.
    static void install(QWebEngineProfile *profile);

    // Extension (lower case) → MIME type; other extensions are "application/octet-stream".
    static const QHash<QString, QByteArray> &mimeTypes();
    static QByteArray mimeType(const QString &path);

    // The half-open byte range [first, second) a Range header value asks for in a
    // file of `fileSize` bytes; none when the value is invalid or unsatisfiable.
    static std::optional<std::pair<qint64, qint64>> parseRangeHeader(const QByteArray &value, qint64 fileSize);

    // The answer for a request of `path` with an optional Range header.
    static ReplyPlan replyPlan(const QString &path, const FileFacts &file, const std::optional<QByteArray> &range);

private:
    bool acceptsInitiator(const QUrl &initiator) const;

    QList<QUrl> m_allowedInitiators;
};

} // namespace Tessaryn
