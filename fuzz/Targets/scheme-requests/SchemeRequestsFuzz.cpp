// The addresses the editor page asks the application's schemes for: the page's own
// files ("markloom://editor/…"), which must never leave their folder, and local
// media ("tessaryn-media:///…") with the Range header of the request.
//
// An input is the address on its first line and the Range header after it.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Core/Editor/Media/MediaURL.h"
#include "Core/Editor/Media/TessarynMediaSchemeHandler.h"
#include "Markloom/EditorAssetSchemeHandler.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The page's folder: a file, a subfolder, and links that lead out of it.
struct AssetFolder {
    QTemporaryDir folder;
    QString root = folder.filePath(QStringLiteral("editor"));
    QString canonicalRoot;

    AssetFolder()
    {
        QDir().mkpath(root + QStringLiteral("/assets"));
        for (const QString &name : {QStringLiteral("index.html"), QStringLiteral("assets/main.js")}) {
            QFile file(root + QLatin1Char('/') + name);
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
        }
        QFile secret(folder.filePath(QStringLiteral("secret.txt")));
        if (secret.open(QIODevice::WriteOnly))
            secret.write("outside");
        QFile::link(folder.filePath(QStringLiteral("secret.txt")), root + QStringLiteral("/out.txt"));
        QFile::link(folder.path(), root + QStringLiteral("/up"));
        canonicalRoot = QDir(root).canonicalPath();
    }
};

} // namespace

FUZZ_TARGET("scheme-requests")
{
    using Tessaryn::TessarynMediaSchemeHandler;
    static const AssetFolder assets;
    const qsizetype newline = input.indexOf('\n');
    const QByteArray address = newline < 0 ? input : input.left(newline);
    const std::optional<QByteArray> range = newline < 0 ? std::nullopt : std::optional<QByteArray>(input.mid(newline + 1));

    for (const QUrl &url : {QUrl::fromEncoded(address), QUrl(QString::fromUtf8(address))}) {
        // The page's files: a regular file inside the folder, or nothing.
        if (const std::optional<QString> file = Markloom::EditorAssetSchemeHandler::resolve(assets.root, url)) {
            FUZZ_CHECK(file->startsWith(assets.canonicalRoot + QLatin1Char('/')));
            FUZZ_CHECK(QFileInfo(*file).isFile());
            (void)Markloom::EditorAssetSchemeHandler::mimeType(*file);
        }

        // Media: the path the address names, answered for every kind of file found there.
        const QString path = Tessaryn::MediaURL::filePath(url);
        if (!path.isEmpty()) {
            // The address made for that path names it again.
            const QUrl again = Tessaryn::MediaURL::forFile(path);
            if (again.isValid())
                FUZZ_CHECK(Tessaryn::MediaURL::filePath(again) == path);
        }
        using State = TessarynMediaSchemeHandler::FileFacts::State;
        for (const State state : {State::missing, State::unreadable, State::notRegular, State::regular}) {
            for (const qint64 size : {qint64(0), qint64(5000), qint64(1) << 40}) {
                const auto plan = TessarynMediaSchemeHandler::replyPlan(path, {state, size}, range);
                if (plan.kind == TessarynMediaSchemeHandler::ReplyPlan::Kind::fail)
                    continue;
                // Every answer lies inside the file.
                FUZZ_CHECK(state == State::regular);
                FUZZ_CHECK(plan.offset >= 0 && plan.length >= 0 && plan.offset + plan.length <= size);
            }
        }
    }
}
