/*
 * Decides when editor pages load. While holding, views queue up unless they belong to the
 * preferred window; releasing loads the rest in the order they came.
 */
#include "UI/Editor/EditorPageStarts.h"

#include "MarkloomViews/MarkloomWebView.h"

#include <utility>

namespace Tessaryn {

EditorPageStarts::EditorPageStarts(LoadPage loadPage, QObject *parent)
    : QObject(parent)
    , m_loadPage(std::move(loadPage))
{
}

EditorPageStarts::~EditorPageStarts() = default;

void EditorPageStarts::hold()
{
    m_holding = true;
}

void EditorPageStarts::preferWindow(const QWidget *first)
{
    m_first = first;
    QList<Waiting> stillWaiting;
    for (const Waiting &waiting : std::exchange(m_waiting, {})) {
        // The first test keeps an entry without a window from matching a null preference.
        if (waiting.window && waiting.window == first)
            load(waiting.view);
        else
            stillWaiting.append(waiting);
    }
    m_waiting = std::move(stillWaiting);
}

void EditorPageStarts::release()
{
    m_holding = false;
    m_first = nullptr;
    // Holding is already off and the queue emptied before the loop, so a start made during a load
    // goes ahead at once and leaves the loop undisturbed.
    for (const Waiting &waiting : std::exchange(m_waiting, {}))
        load(waiting.view);
}

void EditorPageStarts::start(Markloom::MarkloomWebView *view, const QWidget *window)
{
    if (!m_holding || (m_first && window == m_first)) {
        load(view);
        return;
    }
    m_waiting.append({view, window});
}

void EditorPageStarts::load(Markloom::MarkloomWebView *view)
{
    // An editor closed while its page waited has nothing left to load.
    if (view && m_loadPage)
        m_loadPage(view);
}

} // namespace Tessaryn
