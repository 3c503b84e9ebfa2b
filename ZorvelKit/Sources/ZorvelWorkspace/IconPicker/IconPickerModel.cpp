/*
 * Keeps the picker's state and answers from it: setters ignore an unchanged value, otherwise store
 * it and emit a signal, while grid() computes its sections afresh from the tab, the search text
 * and the loaded icons. The tab lasts between runs through the user defaults, read in the
 * constructor and written by setSelectedTab(). The frequent icons stay empty until
 * loadFrequentIcons() runs, and a choice made later shows in them only after the next load.
 */
#include "ZorvelWorkspace/IconPicker/IconPickerModel.h"

#include "ZorvelWorkspace/Plugins/Icon/DisplayIcon.h"
#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"
#include "ZorvelWorkspace/IconPicker/IconCatalogue.h"
#include "ZorvelWorkspace/IconPicker/IconUsageTracker.h"

#include "Platform/UserDefaults.h"

namespace Zorvel {

namespace {

// Filters by kind and keeps the incoming order, so the most used icons stay first.
QStringList frequentOfKind(const QStringList &icons, DisplayIcon::Kind kind)
{
    QStringList matching;
    for (const QString &icon : icons) {
        if (matching.size() == IconPickerModel::frequentLimit)
            break;
        if (DisplayIcon::from(icon).kind() == kind)
            matching.append(icon);
    }
    return matching;
}

} // namespace

// These strings are the stored form of the tab, so they stay untranslated. If one changed, a tab
// saved under the old string would no longer be recognised.
QString IconPickerModel::rawValue(Tab tab)
{
    return tab == Tab::emoji ? QStringLiteral("Emoji") : QStringLiteral("Icon");
}

// The match is exact. Text that names no tab gives nothing, which the constructor turns into the
// emoji tab.
std::optional<IconPickerModel::Tab> IconPickerModel::fromRawValue(const QString &raw)
{
    for (Tab tab : allTabs()) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

QString IconPickerModel::title(Tab tab)
{
    return tab == Tab::emoji ? WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Emoji")) : WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Icon"));
}

IconPickerModel::IconPickerModel(std::function<void(const QString &)> onSelect, std::function<void()> onRemove,
                                 QObject *parent)
    : QObject(parent)
    , m_onSelect(std::move(onSelect))
    , m_onRemove(std::move(onRemove))
    , m_selectedTab(fromRawValue(Platform::UserDefaults::standard().string(tabDefaultsKey)).value_or(Tab::emoji))
{
}

void IconPickerModel::setSelectedTab(Tab tab)
{
    if (tab == m_selectedTab)
        return;
    m_selectedTab = tab;
    Platform::UserDefaults::standard().set(tabDefaultsKey, rawValue(tab));
    emit selectedTabChanged();
}

void IconPickerModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

void IconPickerModel::loadFrequentIcons()
{
    // The limit applies before the split by kind, so both tabs draw on the same 14 icons: if 10 of
    // them are emoji and 4 are symbols, the tabs show 10 and 4.
    m_frequentIcons = IconUsageTracker::frequentIcons(frequentLimit);
    emit frequentIconsChanged();
}

QStringList IconPickerModel::frequentEmoji() const
{
    return frequentOfKind(m_frequentIcons, DisplayIcon::Kind::emoji);
}

QStringList IconPickerModel::frequentSymbols() const
{
    return frequentOfKind(m_frequentIcons, DisplayIcon::Kind::sfSymbol);
}

QList<IconPickerModel::GridSection> IconPickerModel::grid() const
{
    const bool emoji = m_selectedTab == Tab::emoji;
    // A search replaces the usual sections with a single untitled one, which is still returned,
    // with no icons, when nothing matches.
    if (!m_searchText.isEmpty())
        return {{std::nullopt, emoji ? IconCatalogue::filteredEmoji(m_searchText)
                                     : IconCatalogue::filteredSymbols(m_searchText)}};
    QList<GridSection> sections;
    const QStringList frequent = emoji ? frequentEmoji() : frequentSymbols();
    // Left out when empty, so its title never stands without cells below it.
    if (!frequent.isEmpty())
        sections.append({WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Frequently Used")), frequent});
    if (emoji)
        sections.append({WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "All Emoji")), IconCatalogue::orderedEmoji()});
    else
        sections.append({WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "All Icons")), IconCatalogue::allSymbols()});
    return sections;
}

QString IconPickerModel::tooltip(const QString &icon)
{
    return DisplayIcon::from(icon).kind() == DisplayIcon::Kind::emoji ? IconCatalogue::emojiName(icon) : icon;
}

void IconPickerModel::setHoverText(const QString &text)
{
    if (text == m_hoverText)
        return;
    m_hoverText = text;
    emit hoverTextChanged();
}

void IconPickerModel::hoverEntered(const QString &tooltip)
{
    setHoverText(tooltip);
}

void IconPickerModel::hoverLeft(const QString &tooltip)
{
    // If the pointer enters B before it leaves A, the text is already B's, so the late event for A
    // changes nothing.
    if (m_hoverText == tooltip)
        setHoverText(QString());
}

void IconPickerModel::choose(const QString &icon)
{
    // Counted before the callback runs, and also when no callback is set.
    IconUsageTracker::record(icon);
    if (m_onSelect)
        m_onSelect(icon);
}

void IconPickerModel::remove()
{
    if (m_onRemove)
        m_onRemove();
}

} // namespace Zorvel
