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
};

} // namespace Markloom
