#pragma once

#include "ZorvelWorkspace/Plugins/Icon/DisplayIcon.h"

#include "ZorvelKit/SectionHosting.h"

#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Zorvel {

// Where the options button of a section header was last drawn: the widget it
// was drawn on (held weakly) and its rectangle there. Menus open below it.
struct MenuAnchor {
    QPointer<QWidget> view;
    QRect buttonRect;
};

// The header of a root folder's section: the root's icon, its name cut at the
// end when too long, and, while the pointer is over the header and a menu
// builder is given, an options button that opens the section's context menu
// just below itself. Small semibold text in the secondary text colour.
class FileSectionHeader : public SectionHeaderView {
public:
    using MenuBuilder = std::function<std::unique_ptr<QMenu>()>;
    // Shows a built menu at a global position; by default it pops up and deletes itself when closed.
    using MenuPresenter = std::function<void(std::unique_ptr<QMenu> menu, const QPoint &globalPosition)>;

    static constexpr qreal fontPointSize = 11;
    static constexpr int spacing = 4;
    static constexpr int spacerMinimum = 4;
    static constexpr int trailingInset = 4;
    static constexpr int imageSide = 16;
    static constexpr int buttonSide = 16;

    struct Layout {
        std::optional<QRect> icon;
        QRect title;
        std::optional<QRect> button;
        friend bool operator==(const Layout &, const Layout &) = default;
    };

    FileSectionHeader(std::optional<DisplayIcon> icon, QString title, MenuBuilder menu);

    // The header's parts in its row: an icon `iconWidth` wide (none: no icon,
    // no space), the title at most `titleWidth` wide, the button when shown.
    static Layout layout(const QRect &bounds, std::optional<int> iconWidth, int titleWidth, bool showsButton);
    // The header's font, from the view's font.
    static QFont headerFont(const QFont &base);
    // The width the whole title takes in the header's font, rounded up so that
    // eliding it to that width never cuts it.
    static int titleWidth(const QString &title, const QFont &font);
    // The width an icon takes in the header's font.
    static std::optional<int> iconWidth(const std::optional<DisplayIcon> &icon, const QFont &font);

    const std::optional<DisplayIcon> &icon() const { return m_icon; }
    const QString &title() const { return m_title; }
    bool hasMenu() const { return bool(m_menu); }
    // The options button's tooltip and accessible name.
    static QString optionsTitle();

    void paint(QPainter *painter, const QStyleOptionViewItem &option, bool isHovered) const override;
    bool pressButton(const QRect &rect, const QPoint &point) override;
    // "Options" over the options button while it shows.
    QString toolTip(const QRect &rect, const QPoint &point) const override;

    void setMenuPresenter(MenuPresenter presenter) { m_present = std::move(presenter); }
    const MenuAnchor &anchor() const { return *m_anchor; }

private:
    std::optional<DisplayIcon> m_icon;
    QString m_title;
    MenuBuilder m_menu;
    MenuPresenter m_present;
    // Painting records where the button is; painting is const, the anchor is not.
    std::unique_ptr<MenuAnchor> m_anchor = std::make_unique<MenuAnchor>();
};

} // namespace Zorvel
