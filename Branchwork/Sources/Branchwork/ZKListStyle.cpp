/*
 * Each preset is a function-local static, built on first use and handed out by const reference.
 */
#include "Branchwork/ZKListStyle.h"

#include <QGuiApplication>
#include <QPalette>

namespace Branchwork {

const ZKListStyle &ZKListStyle::defaultStyle()
{
    static const ZKListStyle style;
    return style;
}

const ZKListStyle &ZKListStyle::sidebar()
{
    static const ZKListStyle style{28, 14, TableStyle::sourceList, true, false, Qt::transparent, false};
    return style;
}

// The palette is read once, at the first call; a later palette change does not reach this style.
const ZKListStyle &ZKListStyle::plain()
{
    // The control background is the palette's base colour.
    static const ZKListStyle style{std::nullopt, 16, TableStyle::automatic, true, true,
                                   QGuiApplication::palette().color(QPalette::Base), false};
    return style;
}

} // namespace Branchwork
