#pragma once

#include "UI/Buttons/MenuToolButton.h"

#include <QColor>
#include <QPointer>

namespace Markloom {
class WebViewContext;
}

namespace Tessaryn {

// The status bar's menu of block types: it names the type of the block holding the
// caret and, when an entry is chosen, sends that block-type action to the editor.
class BlockTypePicker : public MenuToolButton {
    Q_OBJECT
public:
    BlockTypePicker(Markloom::WebViewContext *context, const QColor &textColor, QWidget *parent = nullptr);

    void setTextColor(const QColor &color);

private:
    void updateLabel();
    void buildMenu();

    QPointer<Markloom::WebViewContext> m_context;
};

} // namespace Tessaryn
