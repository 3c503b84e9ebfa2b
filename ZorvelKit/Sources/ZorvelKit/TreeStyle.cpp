/*
 * Provides three ready-made tree styles, each a function-local static built on its first call and
 * shared as one constant object afterwards.
 */
#include "ZorvelKit/TreeStyle.h"

#include <QGuiApplication>
#include <QPalette>

namespace Zorvel {

const TreeStyle &TreeStyle::defaultStyle()
{
    static const TreeStyle style{std::nullopt, 14, TableStyle::sourceList, false, false, Qt::transparent, false, true};
    return style;
}

const TreeStyle &TreeStyle::sidebar()
{
    static const TreeStyle style{28, 14, TableStyle::sourceList, floatsGroupRowsWhereBacked, false, Qt::transparent, false, true};
    return style;
}

// The base colour is read from the application palette at the first call, and the style keeps that
// value.
const TreeStyle &TreeStyle::plain()
{
    // The control background: the palette's base colour.
    static const TreeStyle style{std::nullopt, 16, TableStyle::automatic, floatsGroupRowsWhereBacked, true,
                                 QGuiApplication::palette().color(QPalette::Base), false, true};
    return style;
}

} // namespace Zorvel
