#pragma once

#include <QMetaType>
#include <QStyleOptionViewItem>

#include <functional>

class QPainter;

namespace Platform {

// Paints one row's content into the option's rectangle.
using RowPainter = std::function<void(QPainter *painter, const QStyleOptionViewItem &option)>;

// The model roles the outline's delegate paints from, beyond display and decoration.
namespace OutlineRole {
constexpr int isSection = Qt::UserRole + 100;   // bool
constexpr int painter = Qt::UserRole + 101;     // RowPainter, when the row paints itself
constexpr int isHovered = Qt::UserRole + 102;   // bool, section rows under the pointer
} // namespace OutlineRole

} // namespace Platform

Q_DECLARE_METATYPE(Platform::RowPainter)
