#pragma once

#include "Markloom/BasePlugin.h"

#include <QKeySequence>
#include <functional>
#include <optional>

namespace Markloom {

// Find in one editor's document. The page matches, highlights, counts and scrolls;
// this plugin relays the user's commands to it, keeps what the find bar shows
// (shown or not, the search text, the counts the page last reported, whether the
// bar's field should hold focus) and answers the page's own requests to open, step
// through and close find. Observed values announce only real changes.
//
// Opening without a given text asks the page for its selection first. That wait is
// cancellable: a newer open request or a dismiss cancels it, and an answer arriving
// after the user changed the search text is dropped.
class FindPlugin : public BasePlugin {
    Q_OBJECT
    Q_PROPERTY(bool isVisible READ isVisible WRITE setVisible NOTIFY isVisibleChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int matchCount READ matchCount WRITE setMatchCount NOTIFY matchCountChanged)
    Q_PROPERTY(int currentMatch READ currentMatch WRITE setCurrentMatch NOTIFY currentMatchChanged)
    Q_PROPERTY(bool isFieldFocused READ isFieldFocused WRITE setFieldFocused NOTIFY isFieldFocusedChanged)
public:
    struct ResultsChanged {
        static constexpr char type[] = "findResults";
        int count = 0;
        int current = 0;
        static ResultsChanged fromPayload(const QVariantMap &payload);
    };
    struct ShowRequested {
        static constexpr char type[] = "showFind";
        QString selection;
        static ShowRequested fromPayload(const QVariantMap &payload);
    };
    struct UseSelectionRequested {
        static constexpr char type[] = "useSelectionForFind";
        QString selection;
        static UseSelectionRequested fromPayload(const QVariantMap &payload);
    };
    struct NextRequested {
        static constexpr char type[] = "findNextKey";
        static NextRequested fromPayload(const QVariantMap &) { return {}; }
    };
    struct PreviousRequested {
        static constexpr char type[] = "findPreviousKey";
        static PreviousRequested fromPayload(const QVariantMap &) { return {}; }
    };
    struct DismissRequested {
        static constexpr char type[] = "dismissFind";
        static DismissRequested fromPayload(const QVariantMap &) { return {}; }
    };

    // The main menu's find commands.
    enum class Command { Find, FindNext, FindPrevious, UseSelectionForFind };
    Q_ENUM(Command)
    static QString title(Command command);
    static QKeySequence keySequence(Command command);

    // `canFind` says whether the editor holds a document to search now.
    explicit FindPlugin(std::function<bool()> canFind, QObject *parent = nullptr);

    bool canFind() const { return m_canFind && m_canFind(); }
    // Carries out a menu command; the menu enables its items by canFind().
    void perform(Command command);

    bool isVisible() const { return m_isVisible; }
    QString query() const { return m_query; }
    int matchCount() const { return m_matchCount; }
    int currentMatch() const { return m_currentMatch; }
    bool isFieldFocused() const { return m_isFieldFocused; }
    void setVisible(bool visible);
    void setQuery(const QString &query);
    void setMatchCount(int count);
    void setCurrentMatch(int current);
    void setFieldFocused(bool focused);
    // The height the open bar takes over the top of the editor: the page keeps that much
    // room above the note while the bar is open, so the bar covers none of its lines.
    void setBarHeight(int height);

    // Opens the bar: with a selection, at once (a non-empty one becomes the search);
    // without, after asking the page for its selected text. Nothing when !canFind().
    void show(const std::optional<QString> &selection = std::nullopt);
    void useSelectionForFind(const std::optional<QString> &selection = std::nullopt);
    void next();
    void previous();
    void find(const QString &text);
    // Closes the bar, ends the page's search, resets the state and gives the
    // editor keyboard focus back.
    void dismiss();

    // The page's selected text; none without a page or when the answer is not text.
    void getSelectedText(std::function<void(const std::optional<QString> &)> completion);
    void handleResults(const ResultsChanged &results);

signals:
    void isVisibleChanged();
    void queryChanged();
    void matchCountChanged();
    void currentMatchChanged();
    void isFieldFocusedChanged();

protected:
    void registerJSEventSubscriptions() override;

private:
    void showWithSelection(const std::optional<QString> &selection);
    // Shows the bar, seeding a non-empty text as the search, and focuses its field.
    void present(const QString &seed);
    void send(const QString &method, const QVariantList &args = {});
    void cancelPendingShow() { ++m_showGeneration; }
    // Tells the page the room the bar takes now: its height while it is open, else none.
    void sendTopInset();

    bool m_isVisible = false;
    QString m_query;
    int m_matchCount = 0;
    int m_currentMatch = 0;
    bool m_isFieldFocused = false;
    int m_barHeight = 0;
    int m_sentTopInset = 0;
    // Advanced by every cancellation; a waiting show request applies its answer only
    // while the counter still holds the value it started with.
    quint64 m_showGeneration = 0;
    std::function<bool()> m_canFind;
};

} // namespace Markloom
