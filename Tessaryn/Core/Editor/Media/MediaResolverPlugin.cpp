/*
 * Turns the media sources of a page into display addresses and answers each message with one
 * reply. A message is decoded, its sources are split into page part and fragment and resolved in
 * displayPass(); if a source that failed might still turn up in the file index, the whole list is
 * resolved again after a wait. A resolver is built for each pass, so the second pass sees settings
 * and roots as they are by then. Beside this, a subscription to MediaSettings::writes(), held from
 * install until uninstall or destruction, lets the page refresh its sources. Callbacks that can
 * outlive the plugin hold a QPointer and test it first.
 */
#include "Core/Editor/Media/MediaResolverPlugin.h"

#include "Core/Editor/Media/MediaSettings.h"
#include "Core/Editor/Media/MediaURL.h"
#include "Markloom/DictionaryDecoder.h"
#include "Markloom/WebViewBridge.h"
#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelFiles/PathUtils.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace Tessaryn {

ResolveMediaSrcs::Request ResolveMediaSrcs::Request::decode(const Markloom::Decoder &decoder)
{
    // A request without "wiki" counts as an ordinary source, while "src" is read as a required
    // key.
    const Markloom::KeyedContainer container = decoder.container();
    return Request{container.decode<QString>(u"src"_s), container.decodeIfPresent<bool>(u"wiki"_s).value_or(false)};
}

ResolveMediaSrcs ResolveMediaSrcs::decode(const Markloom::Decoder &decoder)
{
    return ResolveMediaSrcs{decoder.container().decode<QList<Request>>(u"requests"_s)};
}

MediaResolverPlugin::MediaResolverPlugin(FileURL fileURL, WorkspaceRoots workspaceRoots,
                                         LookupWikiTargets lookupWikiTargets, IndexWait waitForIndex)
    : m_fileURL(std::move(fileURL))
    , m_workspaceRoots(std::move(workspaceRoots))
    , m_lookupWikiTargets(std::move(lookupWikiTargets))
    , m_waitForIndex(std::move(waitForIndex))
{
    // Filled in here so that resolve() can call m_waitForIndex unchecked; calling an empty
    // std::function would throw.
    if (!m_waitForIndex) {
        m_waitForIndex = [](const QStringList &roots, std::chrono::milliseconds timeout, std::function<void()> completion) {
            Zorvel::FileIndex::shared().waitUntilRootsBuilt(roots, timeout, std::move(completion));
        };
    }
}

MediaResolverPlugin::~MediaResolverPlugin()
{
    // Still set when the plugin is destroyed without onUninstall(). The list of listeners is
    // process-wide and would otherwise keep the callback.
    if (m_writesToken)
        MediaSettings::writes().remove(*m_writesToken);
}

void MediaResolverPlugin::onInstall(Markloom::WebViewBridge *)
{
    const QPointer<MediaResolverPlugin> self(this);
    m_writesToken = MediaSettings::writes().add([self](const QUrl &folder) {
        if (self)
            self->handleMediaSettingsChanged(folder);
    });
}

void MediaResolverPlugin::onUninstall()
{
    if (m_writesToken)
        MediaSettings::writes().remove(*m_writesToken);
    // Cleared so that the destructor does not remove the same token a second time.
    m_writesToken.reset();
}

void MediaResolverPlugin::registerJSHandlers()
{
    const QPointer<MediaResolverPlugin> self(this);
    onJSHandler<ResolveMediaSrcs>([self](const ResolveMediaSrcs &message, Markloom::WebViewBridge::Reply reply) {
        // The page still gets a reply, a null one, when the plugin is already gone.
        if (!self) {
            reply(QVariant());
            return;
        }
        // A plugin gone while the request waited for the index replies without a result.
        self->resolve(message, [self, reply](const QStringList &urls) { reply(self ? QVariant(response(urls)) : QVariant()); });
    });
}

QVariantMap MediaResolverPlugin::response(const QStringList &urls)
{
    QVariantList answers;
    // An unresolved source keeps its place as an empty "url", so answers and requests stay aligned
    // by position.
    for (const QString &url : urls)
        answers.append(QVariantMap{{u"url"_s, url}});
    return QVariantMap{{u"responses"_s, answers}};
}

RelativeDirectoryResolver MediaResolverPlugin::resolver(const QUrl &documentURL) const
{
    // A missing roots callback counts as no roots. A root chosen without a configuration file
    // works with default settings.
    const MediaRoot::Resolved root = MediaRoot::resolve(documentURL, m_workspaceRoots ? m_workspaceRoots() : QList<QUrl>());
    return RelativeDirectoryResolver(root.url, root.settings.value_or(MediaSettings()), QLatin1String(MediaURL::scheme),
                                     m_lookupWikiTargets);
}

// The result has one entry per page part, in the same order, and `wiki` must be as long as
// `pageParts`. Wiki and ordinary sources go to different batch calls, so `indices` remembers where
// each one came from: for wiki = {false, true, false} the first round handles index 1 and the
// second handles 0 and 2.
QList<std::optional<QUrl>> MediaResolverPlugin::displayPass(const QUrl &documentURL, const QStringList &pageParts,
                                                            const QList<bool> &wiki) const
{
    const RelativeDirectoryResolver passResolver = resolver(documentURL);
    QList<std::optional<QUrl>> display(pageParts.size());
    for (const bool wikiGroup : {true, false}) {
        QList<qsizetype> indices;
        QStringList parts;
        for (qsizetype i = 0; i < pageParts.size(); ++i) {
            if (wiki[i] == wikiGroup) {
                indices.append(i);
                parts.append(pageParts[i]);
            }
        }
        if (indices.isEmpty())
            continue;
        const QList<std::optional<QUrl>> results = wikiGroup ? passResolver.resolveWikiForDisplay(parts, documentURL)
                                                             : passResolver.resolveForDisplay(parts, documentURL);
        // Bounded by the shorter list; an entry without a result stays empty and is later answered
        // with "".
        for (qsizetype n = 0; n < qMin(indices.size(), results.size()); ++n)
            display[indices[n]] = results[n];
    }
    return display;
}

// `completion` runs before this method returns when there is no document or nothing worth waiting
// for, and otherwise from the callback of the wait.
void MediaResolverPlugin::resolve(const ResolveMediaSrcs &message, std::function<void(const QStringList &)> completion)
{
    const qsizetype count = message.requests.size();
    const std::optional<QUrl> documentURL = m_fileURL ? m_fileURL() : std::nullopt;
    // Without a document there is nothing to resolve against, yet the answer still holds one empty
    // text per request.
    if (!documentURL) {
        completion(QStringList(count, QString()));
        return;
    }

    QStringList pageParts;
    QStringList fragments;
    QList<bool> wiki;
    for (const ResolveMediaSrcs::Request &request : message.requests) {
        // Split at the first "#": "a/b.png#x=1" gives "a/b.png" and "#x=1". Only the first piece
        // is resolved; the second is put back behind the address unchanged.
        const qsizetype hash = request.src.indexOf(u'#');
        pageParts.append(hash < 0 ? request.src : request.src.left(hash));
        fragments.append(hash < 0 ? QString() : request.src.mid(hash));
        wiki.append(request.wiki);
    }
    // Captures the fragments by value because it may run after resolve() has returned.
    const auto answers = [fragments](const QList<std::optional<QUrl>> &display) {
        QStringList urls;
        for (qsizetype i = 0; i < display.size(); ++i)
            urls.append(display[i] ? display[i]->toString(QUrl::FullyEncoded) + fragments[i] : QString());
        return urls;
    };

    const QList<std::optional<QUrl>> first = displayPass(*documentURL, pageParts, wiki);
    // Waiting pays only for an unresolved source that is a wiki target or a bare name: "photo.png"
    // waits, "img/photo.png" does not. One such source is enough to delay the whole reply.
    bool indexMayFind = false;
    for (qsizetype i = 0; i < count && !indexMayFind; ++i)
        indexMayFind = !first[i] && (wiki[i] || !pageParts[i].contains(u'/'));
    if (!indexMayFind) {
        completion(answers(first));
        return;
    }

    QStringList rootPaths;
    for (const QUrl &root : m_workspaceRoots ? m_workspaceRoots() : QList<QUrl>())
        rootPaths.append(root.toLocalFile());
    const QPointer<MediaResolverPlugin> self(this);
    // Copied so that the second pass answers for the document the request was made for, even if
    // m_fileURL names another by then.
    const QUrl document = *documentURL;
    m_waitForIndex(rootPaths, indexTimeout, [self, document, pageParts, wiki, answers, completion] {
        if (!self) {
            completion({});
            return;
        }
        // The callback is not told whether the index was built or the time ran out; either way
        // this pass is final, and what is still missing is answered with "".
        completion(answers(self->displayPass(document, pageParts, wiki)));
    });
}

void MediaResolverPlugin::handleMediaSettingsChanged(const QUrl &folder)
{
    const std::optional<QUrl> documentURL = m_fileURL ? m_fileURL() : std::nullopt;
    // With no document or no bridge there is no page to ask.
    if (!documentURL || !bridge())
        return;
    const QString documentPath = Zorvel::PathUtils::canonicalPath(documentURL->toLocalFile());
    const QString folderPath = Zorvel::PathUtils::canonicalPath(folder.toLocalFile());
    if (documentPath.startsWith(folderPath + u'/'))
        bridge()->call(u"refreshMediaSources"_s);
}

} // namespace Tessaryn
