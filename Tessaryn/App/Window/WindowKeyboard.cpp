#include "App/Window/WindowKeyboard.h"

#include <QWidget>

#include <utility>

namespace Tessaryn {

WindowKeyboard::WindowKeyboard(QWidget *window, std::function<QWidget *()> activeTabContent)
    : Platform::KeyboardOwner(window)
    , m_activeTabContent(std::move(activeTabContent))
{
}

bool WindowKeyboard::isInPalette(const QWidget *widget) const
{
    return m_palette && widget && (widget == m_palette || m_palette->isAncestorOf(widget));
}

void WindowKeyboard::moveTo(QWidget *target, Qt::FocusReason reason)
{
    if (!target)
        return;
    if (m_palette && !isInPalette(target)) {
        m_behindPalette = target;
        return;
    }
    // Qt's focus proxies take it on to the widget that takes keys there: a tab's content to
    // its pane, a pane to its text, viewer or search field.
    target->setFocus(reason);
}

void WindowKeyboard::moveToActiveTab(Qt::FocusReason reason)
{
    if (QWidget *content = m_activeTabContent ? m_activeTabContent() : nullptr)
        moveTo(content, reason);
}

void WindowKeyboard::paletteOpened(QWidget *palette)
{
    if (!m_palette) {
        auto *window = qobject_cast<QWidget *>(parent());
        m_behindPalette = window ? window->focusWidget() : nullptr;
    }
    m_palette = palette;
}

void WindowKeyboard::paletteClosed()
{
    if (!m_palette)
        return;
    m_palette = nullptr;
    const QPointer<QWidget> behind = std::exchange(m_behindPalette, nullptr);
    if (behind && behind->isVisible())
        moveTo(behind, Qt::OtherFocusReason);
    else
        moveToActiveTab();
}

} // namespace Tessaryn
