#pragma once

class QWebEnginePage;
class QWebEngineProfile;

namespace Markloom {

class BridgeTransport;

// The one web-engine profile every editor page shares: off the record, the app
// scheme installed, local file access off.
class EditorProfile {
public:
    static QWebEngineProfile *shared();

    // Sets up a page of the shared profile for the editor: its web channel carrying
    // the transport and the document-start transport scripts. The page itself is
    // loaded by the caller from EditorAssets::entryUrl().
    static void preparePage(QWebEnginePage *page, BridgeTransport *transport);

    // Runs the event loop for the web engine alone (no input, no socket notifiers)
    // until a page of the shared profile has read the editor page's script whole,
    // and every other file it asked for meanwhile (the script's chunks), or
    // `longestMs` passed. The engine's browser side and the app scheme work on the
    // GUI thread, so a page that is loading waits out every long stretch of other
    // work there; once it has its script it compiles and runs it on its own.
    // Answers whether the script went out (false: the time ran out).
    static bool waitUntilScriptSent(int longestMs);
};

} // namespace Markloom
