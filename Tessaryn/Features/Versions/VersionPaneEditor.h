#pragma once

#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <memory>
#include <optional>

class QWidget;

namespace Markloom {
class MarkloomWebView;
class WebViewBridge;
}

namespace Tessaryn {

class MediaResolverPlugin;
class PageReadyPlugin;

// A read-only editor page showing one text: plainly, or as a difference against a
// baseline. Media in the text resolve against the live file. The page is made only
// when asked for, fresh or taken over from a spare, and fills its host widget; it
// is sent its content once it reports ready, and again at each change.
class VersionPaneEditor : public QObject {
    Q_OBJECT
public:
    using Theme = QMap<QString, QString>;
    using Call = QPair<QString, QVariantList>;

    // `host` is the widget the page is placed in once it is made.
    VersionPaneEditor(QString text, std::optional<QString> baseline, const std::optional<Theme> &theme,
                      std::optional<QUrl> fileURL, QWidget *host, QObject *parent = nullptr);
    ~VersionPaneEditor() override;

    // The page calls that show a text: "setMarkdown" when there is no baseline or it
    // equals the text, else "setMarkdownDiff"; then "setReadOnly".
    static QList<Call> pushCalls(const QString &text, const std::optional<QString> &baseline);
    // The page configuration: the theme under settings → activeThemeID, when known.
    static QVariantMap pageConfiguration(const std::optional<Theme> &theme);

    // Nothing until the page is asked for.
    Markloom::MarkloomWebView *webView() const;
    bool pageReady() const { return m_pageReady; }
    const QString &text() const { return m_text; }
    const std::optional<QString> &baseline() const { return m_baseline; }

    // Shows another theme: sent at once to a ready page, else with the page when it is ready.
    void setTheme(const std::optional<Theme> &theme);
    // Shows another text (and baseline); pushed at once when the page is ready.
    void setContent(const QString &text, const std::optional<QString> &baseline);
    void push();
    // Makes the page and starts loading it; the first of these two calls counts.
    void loadPage();
    // Takes over `spare`, a handed-out editor page that is ready, instead of loading one.
    void adoptPage(Markloom::MarkloomWebView *spare);
    bool isPageRequested() const { return m_pageRequested; }

signals:
    // The text (and baseline) went to a ready page.
    void pushed();
    // The page has painted what was pushed to it.
    void shown();

private:
    void place(Markloom::MarkloomWebView *view);
    void sendTheme();

    QString m_text;
    std::optional<QString> m_baseline;
    std::optional<QUrl> m_fileURL;
    QVariantMap m_pageConfiguration;
    // The page was made with an older theme than the one to show.
    bool m_themeOutdated = false;
    QPointer<QWidget> m_host;
    bool m_pageReady = false;
    bool m_pageRequested = false;
    Markloom::WebViewBridge *m_bridge;
    QPointer<Markloom::MarkloomWebView> m_webView;
    std::unique_ptr<MediaResolverPlugin> m_media;
    std::unique_ptr<PageReadyPlugin> m_ready;
};

} // namespace Tessaryn
