#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>
#include <optional>

namespace Markloom {

// Serves the editor page on the app scheme: markloom://editor/<relative path> answers
// with the file at that path inside one folder (the EditorAssets folder), and nothing
// outside it — no "..", no absolute paths, no links leading out, no folders.
class EditorAssetSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static constexpr char scheme[] = "markloom";
    static constexpr char host[] = "editor";

    explicit EditorAssetSchemeHandler(const QString &rootFolder, QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // The file a URL names inside root, or nothing when the URL is not on the app
    // scheme's editor host, names no regular file, or would leave root.
    static std::optional<QString> resolve(const QString &rootFolder, const QUrl &url);

    // The MIME type the page's files are served with, by extension.
    static QByteArray mimeType(const QString &filePath);

    // Files being sent to pages now.
    int filesInFlight() const { return m_filesInFlight; }

signals:
    // A page has read the file at `path` (relative to the folder) whole.
    void fileSent(const QString &path);

private:
    QString m_root;
    int m_filesInFlight = 0;
};

} // namespace Markloom
