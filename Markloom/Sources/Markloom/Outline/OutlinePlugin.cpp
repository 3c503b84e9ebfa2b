/*
 * Turns the page's heading, scroll, caret and user-scroll events into an outline with one active
 * heading. Headings go through setHeadings; positions from clicks, scroll reports and, if the
 * setting is on, caret moves meet in setTopVisiblePosition, and activeHeadingID picks the heading
 * from both. A click also records its position and a flag that holds back scroll reports until
 * clearOutlineScroll drops both.
 */
#include "Markloom/Outline/OutlinePlugin.h"

namespace Markloom {

namespace {

// One record of the page's heading list; all four members are required.
struct PageHeading {
    int level = 0;
    QString text;
    qint64 pos = 0;

    static PageHeading decode(const Decoder &decoder)
    {
        const KeyedContainer container = decoder.container();
        // The value is dropped because headingID builds the entry's id; the call stays so that
        // "id" is still required.
        container.decode<QString>(QStringLiteral("id"));
        return {container.decode<int>(QStringLiteral("level")), container.decode<QString>(QStringLiteral("text")),
                container.decode<qint64>(QStringLiteral("pos"))};
    }
};

} // namespace

OutlinePlugin::HeadingsChanged OutlinePlugin::HeadingsChanged::decode(const Decoder &decoder)
{
    const auto list = decoder.container().decode<QList<PageHeading>>(QStringLiteral("headings"));
    HeadingsChanged event;
    event.headings.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const PageHeading &heading = list.at(i);
        // The index keeps headings with the same level and text apart: two level 2 "Notes" at 1
        // and 4 become "2:1:Notes" and "2:4:Notes". A heading inserted above therefore changes the
        // ids of those after it.
        event.headings.append({headingID(heading.level, i, heading.text), heading.level, heading.text, heading.pos});
    }
    return event;
}

OutlinePlugin::ScrollPositionChanged OutlinePlugin::ScrollPositionChanged::decode(const Decoder &decoder)
{
    return {decoder.container().decode<qint64>(QStringLiteral("pos"))};
}

OutlinePlugin::SelectionChanged OutlinePlugin::SelectionChanged::decode(const Decoder &decoder)
{
    return {decoder.container().decode<qint64>(QStringLiteral("from"))};
}

OutlinePlugin::OutlinePlugin(Platform::UserDefaults &defaults, QObject *parent)
    : BasePlugin(parent)
    , m_defaults(defaults)
{
}

QString OutlinePlugin::headingID(int level, qsizetype index, const QString &text)
{
    return QString::number(level) + QLatin1Char(':') + QString::number(index) + QLatin1Char(':') + text;
}

std::optional<QString> OutlinePlugin::activeHeadingID(const QList<HeadingItem> &headings, qint64 position)
{
    // Searches from the end, so the list must be in ascending position order. With headings at 0,
    // 40 and 90, position 50 skips 90 and gives the one at 40.
    for (auto it = headings.crbegin(); it != headings.crend(); ++it) {
        if (it->pos <= position)
            return it->id;
    }
    return std::nullopt;
}

void OutlinePlugin::setHeadings(const QList<HeadingItem> &headings)
{
    if (headings == m_headings)
        return;
    m_headings = headings;
    emit headingsChanged();
}

void OutlinePlugin::setTopVisiblePosition(qint64 position)
{
    if (position == m_topVisiblePosition)
        return;
    m_topVisiblePosition = position;
    emit topVisiblePositionChanged();
}

void OutlinePlugin::scrollToHeading(qint64 pos)
{
    // Without a bridge the page is asked nothing, but the heading still becomes active.
    if (WebViewBridge *bridge = this->bridge())
        bridge->call(QStringLiteral("scrollToPosition"), {pos});
    // The clicked heading is active at once, before the page has scrolled.
    setTopVisiblePosition(pos);
    m_outlineClickedPos = pos;
    m_outlineScrollInFlight = true;
}

// Marks no scroll in flight, so the page's reports during this jump move the highlight, unless an
// earlier click still holds them back.
void OutlinePlugin::scrollToHeadingSlug(const QString &slug)
{
    if (WebViewBridge *bridge = this->bridge())
        bridge->call(QStringLiteral("scrollToHeading"), {slug});
}

void OutlinePlugin::clearOutlineScroll()
{
    m_outlineScrollInFlight = false;
    m_outlineClickedPos.reset();
}

void OutlinePlugin::registerJSEventSubscriptions()
{
    onJSEvent<HeadingsChanged>([this](const HeadingsChanged &event) { setHeadings(event.headings); });
    onJSEvent<ScrollPositionChanged>([this](const ScrollPositionChanged &event) {
        // The page's reports during a jump's own scrolling would move the highlight
        // off the clicked heading.
        if (!m_outlineScrollInFlight)
            setTopVisiblePosition(event.pos);
    });
    // The next scroll report after this one sets the reader's place again.
    onJSEvent<UserScrolled>([this](const UserScrolled &) { clearOutlineScroll(); });
    onJSEvent<SelectionChanged>([this](const SelectionChanged &event) { handleSelectionChanged(event); });
}

void OutlinePlugin::handleSelectionChanged(const SelectionChanged &event)
{
    // Read at each report, so a changed setting takes effect with the next caret move. The check
    // below runs whatever the setting: after a click at 40, a caret at 39 to 41 keeps the scroll
    // in flight and one at 42 ends it.
    if (m_defaults.boolValue(QLatin1String(followsCursorKey)))
        setTopVisiblePosition(event.from);
    // The caret right at the clicked heading is the jump itself landing; further away
    // the user has moved on.
    if (m_outlineClickedPos && qAbs(event.from - *m_outlineClickedPos) > 1)
        clearOutlineScroll();
}

} // namespace Markloom
