/*
 * Serves local media files to the editor's pages over the media URL scheme. requestStarted()
 * drives the work: it checks the URL and the page that asks, opens the file, lets replyPlan()
 * decide on a reply from the file's state, size, name and Range header, and then either fails the
 * job or hands it the open file. The planning functions open no file and work from their
 * arguments, so file access stays in requestStarted(). Each request ends in one reply() or fail()
 * call.
 */
#include "Core/Editor/Media/TessarynMediaSchemeHandler.h"

#include "Core/Editor/Media/MediaURL.h"
#include "Markloom/EditorAssetSchemeHandler.h"
#include "Platform/AppIdentity.h"
#include "Platform/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>

namespace Tessaryn {
namespace {

const Platform::Logger &schemeLog()
{
    static const Platform::Logger log(QLatin1String(Platform::appIdentifier), QStringLiteral("media-scheme-handler"));
    return log;
}

// An optional sign and one or more decimal digits, within the signed 64-bit range.
std::optional<qint64> parseInteger(QByteArrayView text)
{
    QByteArrayView digits = text;
    if (!digits.isEmpty() && (digits.front() == '+' || digits.front() == '-'))
        digits = digits.sliced(1);
    if (digits.isEmpty())
        return std::nullopt;
    // Checking the digits first leaves toLongLong() to judge the range: 9223372036854775808
    // consists of digits but does not fit, and gives no value.
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

TessarynMediaSchemeHandler::TessarynMediaSchemeHandler(QList<QUrl> allowedInitiators, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_allowedInitiators(std::move(allowedInitiators))
{
    // An empty list does not open the scheme to every page; it falls back to the origin of the
    // editor's own assets, which install() relies on.
    if (m_allowedInitiators.isEmpty()) {
        m_allowedInitiators.append(QUrl(QStringLiteral("%1://%2").arg(QLatin1String(Markloom::EditorAssetSchemeHandler::scheme),
                                                                      QLatin1String(Markloom::EditorAssetSchemeHandler::host))));
    }
}

// A second call for the same profile does nothing, as the scheme already has its handler. A
// profile does not take ownership of the handlers installed on it, so it is also made the parent,
// which deletes the handler with it.
void TessarynMediaSchemeHandler::install(QWebEngineProfile *profile)
{
    const QByteArray scheme(MediaURL::scheme);
    if (!profile || profile->urlSchemeHandler(scheme))
        return;
    profile->installUrlSchemeHandler(scheme, new TessarynMediaSchemeHandler({}, profile));
}

const QHash<QString, QByteArray> &TessarynMediaSchemeHandler::mimeTypes()
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("png"), "image/png"},          {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("jpeg"), "image/jpeg"},        {QStringLiteral("gif"), "image/gif"},
        {QStringLiteral("webp"), "image/webp"},        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("tiff"), "image/tiff"},        {QStringLiteral("bmp"), "image/bmp"},
        {QStringLiteral("mp4"), "video/mp4"},          {QStringLiteral("mov"), "video/quicktime"},
        {QStringLiteral("webm"), "video/webm"},        {QStringLiteral("m4v"), "video/x-m4v"},
        {QStringLiteral("avi"), "video/x-msvideo"},    {QStringLiteral("pdf"), "application/pdf"},
    };
    return types;
}

// The suffix is what follows the last dot, put in lower case so that a.PNG finds png. A missing or
// unlisted suffix gives the generic binary type.
QByteArray TessarynMediaSchemeHandler::mimeType(const QString &path)
{
    return mimeTypes().value(QFileInfo(path).suffix().toLower(), QByteArrayLiteral("application/octet-stream"));
}

// Turns a single byte range into a half-open pair: the first byte and one past the last. For a
// file of 1000 bytes, "bytes=0-499" gives 0 and 500. An empty file, another unit, several ranges
// or a start past the end give no value.
std::optional<std::pair<qint64, qint64>> TessarynMediaSchemeHandler::parseRangeHeader(const QByteArray &value, qint64 fileSize)
{
    static const QByteArray prefix = QByteArrayLiteral("bytes=");
    if (!value.startsWith(prefix) || fileSize < 1)
        return std::nullopt;
    const QByteArrayView spec = QByteArrayView(value).sliced(prefix.size());

    // Asks for the last bytes of the file: of 1000 bytes, "-200" gives 800 and 1000, and "-5000"
    // is cut to the whole file.
    if (spec.startsWith('-')) {
        const std::optional<qint64> suffix = parseInteger(spec.sliced(1));
        if (!suffix || *suffix <= 0)
            return std::nullopt;
        return std::pair<qint64, qint64>(std::max<qint64>(0, fileSize - *suffix), fileSize);
    }

    const qsizetype dash = spec.indexOf('-');
    QList<QByteArrayView> pieces;
    for (const QByteArrayView piece : {dash < 0 ? spec : spec.first(dash), dash < 0 ? QByteArrayView() : spec.sliced(dash + 1)}) {
        if (!piece.isEmpty())
            pieces.append(piece);
    }
    if (pieces.size() == 1 && spec.endsWith('-')) {
        const std::optional<qint64> first = parseInteger(pieces[0]);
        if (!first || *first >= fileSize)
            return std::nullopt;
        return std::pair<qint64, qint64>(*first, fileSize);
    }
    if (pieces.size() == 2) {
        const std::optional<qint64> first = parseInteger(pieces[0]);
        const std::optional<qint64> last = parseInteger(pieces[1]);
        if (!first || !last)
            return std::nullopt;
        // The last byte in the header is inclusive and may lie past the end. For 1000 bytes,
        // "900-1999" gives end 999 and the pair 900 and 1000; "1000-1999" also gives end 999,
        // which is below its start, and is refused.
        const qint64 end = std::min(*last, fileSize - 1);
        if (end < *first)
            return std::nullopt;
        return std::pair<qint64, qint64>(*first, end + 1);
    }
    return std::nullopt;
}

TessarynMediaSchemeHandler::ReplyPlan TessarynMediaSchemeHandler::replyPlan(const QString &path, const FileFacts &file,
                                                                            const std::optional<QByteArray> &range)
{
    ReplyPlan plan;
    switch (file.state) {
    case FileFacts::State::missing:
        plan.failure = ReplyPlan::Failure::fileDoesNotExist;
        plan.logMessage = QStringLiteral("File not found: %1");
        return plan;
    case FileFacts::State::unreadable:
        plan.failure = ReplyPlan::Failure::cannotOpenFile;
        plan.logMessage = QStringLiteral("Failed to open file: %1");
        return plan;
    case FileFacts::State::notRegular:
        // A folder, device or pipe: only regular files are served.
        plan.failure = ReplyPlan::Failure::cannotOpenFile;
        plan.logMessage = QStringLiteral("Failed to read file: %1");
        return plan;
    case FileFacts::State::regular:
        break;
    }

    const QByteArray type = mimeType(path);
    const bool isVideo = type.startsWith("video/");
    // The engine answers a request's Range itself, whatever the file's type, so
    // every ranged request is planned as one.
    if (range) {
        const std::optional<std::pair<qint64, qint64>> bytes = parseRangeHeader(*range, file.size);
        if (!bytes) {
            plan.failure = ReplyPlan::Failure::badServerResponse;
            return plan;
        }
        plan.kind = ReplyPlan::Kind::http;
        plan.mimeType = type;
        plan.status = 206;
        plan.offset = bytes->first;
        // For "bytes=500-" of 1000 bytes the offset and length are both 500 and Content-Range
        // reads "bytes 500-999/1000"; the minus one there turns the exclusive end back into the
        // header's inclusive one.
        plan.length = bytes->second - bytes->first;
        plan.headers = {
            {"Content-Type", plan.mimeType},
            {"Content-Length", QByteArray::number(plan.length)},
            {"Content-Range", "bytes " + QByteArray::number(bytes->first) + '-' + QByteArray::number(bytes->second - 1) + '/'
                                  + QByteArray::number(file.size)},
            {"Accept-Ranges", "bytes"},
        };
        return plan;
    }
    plan.mimeType = type;
    plan.length = file.size;
    if (!isVideo) {
        plan.kind = ReplyPlan::Kind::plain;
        return plan;
    }
    plan.kind = ReplyPlan::Kind::http;
    plan.status = 200;
    // Accept-Ranges tells the client that it may ask for parts of the video, which seeking needs.
    plan.headers = {
        {"Content-Type", plan.mimeType},
        {"Content-Length", QByteArray::number(plan.length)},
        {"Accept-Ranges", "bytes"},
    };
    return plan;
}

bool TessarynMediaSchemeHandler::acceptsInitiator(const QUrl &initiator) const
{
    if (!initiator.isValid() || initiator.isEmpty())
        return false;
    // Reduced to scheme, host and port, so any page of an allowed origin matches. The list entries
    // are compared as they are and must therefore be given without a path.
    const QUrl origin = initiator.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    return m_allowedInitiators.contains(origin);
}

// The asking page is checked before the path is opened, so a refused page learns nothing about
// which files exist.
void TessarynMediaSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (!url.isValid()) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    // Only the editor's own pages may read local files through this scheme.
    if (!acceptsInitiator(job->initiator())) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = MediaURL::filePath(url);
    if (path.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }

    // One open file supplies the facts and later the stream, so the size in the plan belongs to
    // the file that is sent.
    Platform::RegularFile::Opened opened = Platform::RegularFile::open(path);
    const FileFacts facts{opened.state, opened.size};
    const QMap<QByteArray, QByteArray> headers = job->requestHeaders();
    const auto rangeHeader = headers.find(QByteArrayLiteral("Range"));
    const ReplyPlan plan = replyPlan(path, facts, rangeHeader == headers.end() ? std::nullopt : std::optional<QByteArray>(*rangeHeader));
    if (plan.kind == ReplyPlan::Kind::fail) {
        if (!plan.logMessage.isEmpty())
            schemeLog().error(plan.logMessage.arg(path));
        switch (plan.failure) {
        case ReplyPlan::Failure::fileDoesNotExist:
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            break;
        case ReplyPlan::Failure::badURL:
            job->fail(QWebEngineUrlRequestJob::UrlInvalid);
            break;
        // Files that cannot be opened and ranges that cannot be met both end here.
        default:
            job->fail(QWebEngineUrlRequestJob::RequestFailed);
            break;
        }
        return;
    }

    // The engine streams from the device and, for a ranged request, sends the status
    // and Content-Range itself; it does not seek for a suffix range, so the file is
    // handed over at the plan's first byte.
    if (!opened.file || !opened.file->seek(plan.offset)) {
        schemeLog().error(QStringLiteral("Failed to read file: %1").arg(path));
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    // Without release() the file would be deleted when opened goes out of scope, while the engine
    // still reads from it.
    QFile *file = opened.file.release();
    file->setParent(job); // the job owns the device it streams from
    job->reply(plan.mimeType, file);
}

} // namespace Tessaryn
