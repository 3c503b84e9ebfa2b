#pragma once

#include "ZorvelWorkspace/Plugins/Icon/DisplayIcon.h"

#include "ZorvelFiles/FileTree/FileRow.h"
#include "ZorvelKit/RowHosting.h"

#include <QRect>
#include <QString>

#include <optional>

class QPainter;
class QStyleOptionViewItem;

namespace Zorvel {

// The content of one sidebar file row: its icon, sized by whether the row is
// a folder, and its name as given. The name takes the row's font and colour;
// symbols and emoji take the row's text colour, images keep their own.
class FileRowLabel {
public:
    enum class SymbolScale { small, medium };

    // How an icon of one kind is drawn on a file or a folder row.
    struct IconMetrics {
        int frameWidth;
        std::optional<int> frameHeight;   // images only; the others keep their natural height
        std::optional<qreal> emojiPointSize;
        std::optional<SymbolScale> symbolScale;
        friend bool operator==(const IconMetrics &, const IconMetrics &) = default;
    };

    struct Layout {
        QRect iconFrame;
        QRect title;
        friend bool operator==(const Layout &, const Layout &) = default;
    };

    // Between the icon's frame and the title.
    static constexpr int spacing = 6;

    FileRowLabel(FileRow row, QString name, DisplayIcon icon);

    static IconMetrics iconMetrics(DisplayIcon::Kind kind, bool isDirectory);
    // A symbol's side in pixels at a scale.
    static int symbolSize(SymbolScale scale);
    // Where the icon and the title go in a row's content rectangle, the icon's
    // natural height being `naturalIconHeight` for the kinds without a fixed one.
    static Layout layout(const QRect &bounds, const IconMetrics &metrics, int naturalIconHeight);

    const FileRow &row() const { return m_row; }
    const QString &name() const { return m_name; }
    const DisplayIcon &icon() const { return m_icon; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option) const;
    // The row as the tree view hosts it: the name, painted by this label.
    RowContent content() const;

private:
    FileRow m_row;
    QString m_name;
    DisplayIcon m_icon;
};

} // namespace Zorvel
