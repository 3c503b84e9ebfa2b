/*
 * Shows the current block type as a button label and offers the editor's block-type actions in a
 * popup menu. The label is pulled from the selection plugin whenever that reports a new type or
 * level, while a chosen entry goes the other way, to the editor context. Choosing an entry leaves
 * the label alone; it follows only the plugin's signals.
 */
#include "UI/StatusBar/BlockTypePicker.h"

#include "Core/Editor/StatusBar/StatusBarContent.h"

#include "Markloom/EditorAction.h"
#include "Markloom/Selection/SelectionPlugin.h"
#include "Markloom/WebViewContext.h"
#include "Platform/SymbolIcons.h"

#include <QMenu>

namespace Tessaryn {

BlockTypePicker::BlockTypePicker(Markloom::WebViewContext *context, const QColor &textColor, QWidget *parent)
    : MenuToolButton(parent)
    , m_context(context)
{
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    // The label, then a small chevron, as a borderless menu button shows it.
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Mirrors the button, so the icon, which otherwise leads, comes after the text.
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::NoFocus);
    setTextColor(textColor);
    buildMenu();
    if (context) {
        if (const auto selection = context->plugin<Markloom::SelectionPlugin>()) {
            connect(selection.get(), &Markloom::SelectionPlugin::currentBlockTypeChanged, this, &BlockTypePicker::updateLabel);
            connect(selection.get(), &Markloom::SelectionPlugin::currentBlockLevelChanged, this, &BlockTypePicker::updateLabel);
        }
    }
    updateLabel();
}

void BlockTypePicker::setTextColor(const QColor &color)
{
    // The chevron is a pixmap painted in one colour, so a colour change has to draw it again.
    setIconSize(QSize(8, 8));
    setIcon(Platform::SymbolIcons::pixmap(QStringLiteral("chevron.down"), 8, color, devicePixelRatioF()));
    QPalette palette = this->palette();
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

void BlockTypePicker::updateLabel()
{
    // With the context gone or without a selection plugin, the label falls back to a level 0
    // paragraph.
    const auto selection = m_context ? m_context->plugin<Markloom::SelectionPlugin>() : nullptr;
    setText(selection ? StatusBarContent::blockLabel(selection->currentBlockType(), selection->currentBlockLevel())
                      : StatusBarContent::blockLabel(QStringLiteral("paragraph"), 0));
}

void BlockTypePicker::buildMenu()
{
    auto *menu = new QMenu(this);
    bool first = true;
    for (const QList<Markloom::EditorAction> &group : Markloom::EditorAction::blockTypeGroups()) {
        // Separators go between groups only: three groups get two.
        if (!first)
            menu->addSeparator();
        first = false;
        for (const Markloom::EditorAction &action : group) {
            QAction *entry = menu->addAction(action.label);
            entry->setObjectName(action.id);
            // The action is captured by value because the loop's references end with buildMenu,
            // and the context is checked at the click since it may be gone by then.
            connect(entry, &QAction::triggered, this, [this, action] {
                if (m_context)
                    m_context->performEditorAction(action);
            });
        }
    }
    setMenu(menu);
}

} // namespace Tessaryn
