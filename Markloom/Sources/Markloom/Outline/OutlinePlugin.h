#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/Outline/HeadingItem.h"
#include "Markloom/Settings/Setting.h"

#include "Platform/UserDefaults.h"

#include <optional>

namespace Markloom {

// The document outline of one editor: the headings the page reports and the reader's
// place in the document (`topVisiblePosition`), which decides the active heading.
//
// A click on a heading (scrollToHeading(pos)) makes it active at once and starts a
// "scroll in flight": the page's scroll reports during that programmatic scroll are
// ignored until the user scrolls by hand or moves the caret more than one position
// away from the clicked heading. With "outlineFollowsCursor" on, caret moves also set
// the reader's place. Observed values announce only real changes.
class OutlinePlugin : public BasePlugin {
    Q_OBJECT
    Q_PROPERTY(qint64 topVisiblePosition READ topVisiblePosition NOTIFY topVisiblePositionChanged)
public:
    static constexpr char followsCursorKey[] = "outlineFollowsCursor";
    // Whether caret moves set the reader's place. The fallback is the one the
    // application registers; the plugin reads the store as it answers, so on a store
    // where nothing is registered the setting reads off.
    static const Setting<bool> &followsCursor()
    {
        static const Setting<bool> setting(QLatin1String(followsCursorKey), true);
        return setting;
    }

    struct HeadingsChanged {
        static constexpr char type[] = "headingsChange";
        // In the page's order; the page's own "id" is required but replaced.
        QList<HeadingItem> headings;
        static HeadingsChanged decode(const Decoder &decoder);
    };
    struct ScrollPositionChanged {
        static constexpr char type[] = "scrollPosition";
        qint64 pos = 0;
        static ScrollPositionChanged decode(const Decoder &decoder);
    };
    struct UserScrolled {
        static constexpr char type[] = "userScroll";
        static UserScrolled decode(const Decoder &) { return {}; }
    };
    // The one field of "selectionChange" the outline reads.
    struct SelectionChanged {
        static constexpr char type[] = "selectionChange";
        qint64 from = 0;
        static SelectionChanged decode(const Decoder &decoder);
    };

    // The setting is read from `defaults` at every caret report.
    explicit OutlinePlugin(Platform::UserDefaults &defaults = Platform::UserDefaults::standard(),
                           QObject *parent = nullptr);

    const QList<HeadingItem> &headings() const { return m_headings; }
    qint64 topVisiblePosition() const { return m_topVisiblePosition; }
    bool outlineScrollInFlight() const { return m_outlineScrollInFlight; }
    std::optional<QString> activeHeadingID() const { return activeHeadingID(m_headings, m_topVisiblePosition); }

    // The id of the last heading at or before `position`; none before the first one.
    static std::optional<QString> activeHeadingID(const QList<HeadingItem> &headings, qint64 position);
    // The outline entry id: level, index in the list and text ("2:3:Intro").
    static QString headingID(int level, qsizetype index, const QString &text);

    void setHeadings(const QList<HeadingItem> &headings);
    // Jumps to a heading by position (the outline list's click).
    void scrollToHeading(qint64 pos);
    // Asks the page to scroll to the heading with that slug; no state changes.
    void scrollToHeadingSlug(const QString &slug);
    void clearOutlineScroll();

signals:
    void headingsChanged();
    void topVisiblePositionChanged();

protected:
    void registerJSEventSubscriptions() override;

private:
    void setTopVisiblePosition(qint64 position);
    void handleSelectionChanged(const SelectionChanged &event);

    Platform::UserDefaults &m_defaults;
    QList<HeadingItem> m_headings;
    qint64 m_topVisiblePosition = 0;
    bool m_outlineScrollInFlight = false;
    std::optional<qint64> m_outlineClickedPos;
};

} // namespace Markloom
