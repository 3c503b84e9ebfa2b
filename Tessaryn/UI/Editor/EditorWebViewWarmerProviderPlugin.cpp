/*
 * Puts a stock of spare views in front of the plain provider. makeWebView rebinds a spare if the
 * keeper gives one and otherwise delegates to the base, so an editor gets a view even when the
 * keeper is gone or has nothing to hand out.
 */
#include "UI/Editor/EditorWebViewWarmerProviderPlugin.h"

#include "Markloom/WebViewContext.h"
#include "MarkloomViews/MarkloomWebView.h"
#include "MarkloomViews/Prewarm/MarkloomWebViewPrewarmer.h"
#include "UI/Editor/EditorWebViewProviderPlugin.h"

namespace Tessaryn {

EditorWebViewWarmerProviderPlugin::EditorWebViewWarmerProviderPlugin(std::shared_ptr<EditorWebViewProviderPlugin> base,
                                                                     Markloom::MarkloomWebViewPrewarmer *warmer, QObject *parent)
    : BasePlugin(parent)
    , m_base(std::move(base))
    , m_warmer(warmer)
{
}

EditorWebViewWarmerProviderPlugin::~EditorWebViewWarmerProviderPlugin() = default;

Markloom::MarkloomWebView *EditorWebViewWarmerProviderPlugin::makeWebView(Markloom::WebViewContext &context)
{
    Markloom::MarkloomWebView *view = m_warmer ? m_warmer->dequeue() : nullptr;
    if (view)
        Markloom::MarkloomWebViewPrewarmer::adopt(view, context);
    else
        view = m_base->makeWebView(context);
    // Asked for only after this editor has its view, and on both paths, so a miss also leads to a
    // new spare for the next editor.
    if (m_warmer)
        m_warmer->scheduleEnsureSpare(0);
    return view;
}

Markloom::MarkloomWebView *EditorWebViewWarmerProviderPlugin::makeSpareWebView()
{
    // The keeper attaches a bridge of its own.
    return new Markloom::MarkloomWebView(EditorWebViewProviderPlugin::configuration({}, nullptr));
}

} // namespace Tessaryn
