#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Zorvel {

// The state and decisions of the icon picker: which tab shows (kept in the
// user defaults), the search text, the footer's hover text, the frequently
// used icons loaded when the panel shows, and the grid's sections. A choice
// is counted, then reported through `onSelect`; removal through `onRemove`.
class IconPickerModel : public QObject {
    Q_OBJECT
public:
    enum class Tab { emoji, icon };

    static inline const QString tabDefaultsKey = QStringLiteral("iconPickerTab");
    // Frequently used icons loaded, and shown per tab.
    static constexpr int frequentLimit = 14;

    static QList<Tab> allTabs() { return {Tab::emoji, Tab::icon}; }
    static QString rawValue(Tab tab);
    static std::optional<Tab> fromRawValue(const QString &raw);
    // The tab's title in the module's texts.
    static QString title(Tab tab);

    // One section of the grid; no title for search results.
    struct GridSection {
        std::optional<QString> title;
        QStringList icons;
        friend bool operator==(const GridSection &, const GridSection &) = default;
    };

    IconPickerModel(std::function<void(const QString &)> onSelect, std::function<void()> onRemove,
                    QObject *parent = nullptr);

    Tab selectedTab() const { return m_selectedTab; }
    void setSelectedTab(Tab tab);
    const QString &searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    const QString &hoverText() const { return m_hoverText; }
    // The footer: the hovered cell's tooltip, a single space when none (it keeps its height).
    QString footerText() const { return m_hoverText.isEmpty() ? QStringLiteral(" ") : m_hoverText; }

    // The panel is being shown: the frequently used icons are read now, and only now.
    void loadFrequentIcons();
    const QStringList &frequentIcons() const { return m_frequentIcons; }
    QStringList frequentEmoji() const;
    QStringList frequentSymbols() const;

    // The sections of the shown tab's grid.
    QList<GridSection> grid() const;
    // What the footer shows for a cell: an emoji's name, a symbol's own name.
    static QString tooltip(const QString &icon);

    // The pointer entered or left the cell with this tooltip. Leaving clears
    // the footer only while it still shows that cell, so moving between
    // cells never blanks it, whichever event comes first.
    void hoverEntered(const QString &tooltip);
    void hoverLeft(const QString &tooltip);

    void choose(const QString &icon);
    void remove();

signals:
    void selectedTabChanged();
    void searchTextChanged();
    void hoverTextChanged();
    void frequentIconsChanged();

private:
    void setHoverText(const QString &text);

    std::function<void(const QString &)> m_onSelect;
    std::function<void()> m_onRemove;
    Tab m_selectedTab = Tab::emoji;
    QString m_searchText;
    QString m_hoverText;
    QStringList m_frequentIcons;
};

} // namespace Zorvel
