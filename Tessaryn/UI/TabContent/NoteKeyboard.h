#pragma once

#include "Markloom/PageLife.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QWidget;

namespace Markloom {
class HeldKeys;
class MarkloomWebView;
class WebViewContext;
} // namespace Markloom

namespace Tessaryn {

class DocumentManager;

// Where the keyboard goes in a tab that shows a note. Its text takes it once the tab's page
// shows the tab's document and has answered that its editor holds the page's focus: from then
// on the text is the pane's focus proxy, so the keyboard given to the pane goes there. Until
// then the pane has no proxy and takes the keyboard itself, keeps what is typed there in order,
// and hands that on to the text the moment the page can take it (to the note it was typed for,
// also when the keyboard has gone elsewhere meanwhile). While the pane keeps keys, the keyboard
// sent to the text by any way (a click, a command) stays at the pane, so nothing typed can
// reach a page that shows another document or none. A page that never answers keeps the keys
// until it is gone or loaded again (told in the tab once it has left its load, a key or a
// call unanswered for the bound); a page whose process ended is one that does not show the
// note, until it has started again and shows it, and the keys its view kept behind an editor
// call wait here too, ahead of those typed since. Its view has no input widget meanwhile: the
// engine focusing the view as it starts the page moves no keyboard, and a click on the view
// brings the keyboard to the pane. Keys are for the note they were typed for
// only: a note that cannot be shown, or that the tab leaves before it shows, lets them go, and
// so does a key the page hands back unhandled (to its view's parent) while the note waits, as
// it was typed there before. The keyboard follows the page's life (PageLife) through the
// bridge: keys are held in every state but ready, and while the note's content is replaced (a
// reload, a version restored, its file moved; DocumentPlugin), and they go to the caret the
// page carried through the change. A page that may never take them, one that does not answer
// or that stopped being restarted (PageLife), keeps them all the same: what is kept for it
// stays kept, in order, those its view kept behind an editor call ahead of them, and the tab
// tells what, until the page answers or is tried again and takes it, each key once (or the
// tab leaves the note).
class NoteKeyboard : public QObject {
    Q_OBJECT
public:
    // `address`: the tab's address now, which the document must show.
    NoteKeyboard(QWidget *pane, Markloom::WebViewContext *context, std::shared_ptr<DocumentManager> document,
                 std::function<std::optional<QUrl>()> address);
    ~NoteKeyboard() override;

    // The note's web view, once its document is loaded; none before.
    void setWebView(Markloom::MarkloomWebView *view);
    // Something the note's readiness depends on changed (the tab's address): looked at
    // again once the change has been carried out.
    void recheck();

signals:
    // What is typed at the note and waits for the rest of it, still arriving, types now
    // (empty once nothing does): the tab says so, as it says what waits for a page that
    // does not answer.
    void keysWaitForTheRestOfTheNote(const QString &typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where the note is with the keyboard, one of three states. Waiting: the page does not
    // show the note yet, and the keys typed are kept for the note named. Asking: the page
    // shows it and was asked whether its editor holds the page's focus; the keys are still
    // kept, and only the answer to this question counts (it stands while the state holds
    // it). Ready: the page answered, and the note's text takes the keys.
    struct Question {};
    struct Waiting {
        std::optional<QUrl> keysFor;
    };
    struct Asking {
        std::optional<QUrl> keysFor;
        std::shared_ptr<const Question> question;
    };
    struct Ready {};
    using State = std::variant<Waiting, Asking, Ready>;

    std::optional<QUrl> address() const;
    bool pageShowsTheNote() const;
    void followPageLife(Markloom::PageLife::State state);
    void followAnswering(bool answering);
    void followMove(const QString &from, const QString &to);
    // The page does not answer, or stopped restarting: what is kept for it may never reach it.
    bool mayNeverTakeTheKeys() const;
    // Tells the note what waits here for a page that does not answer (nothing otherwise).
    void tellWhatWaits();
    // Tells what waits here or at the view for the rest of a note still arriving.
    void tellWhatWaitsForTheRest();
    bool pageHasStopped() const;
    bool pageAnswers() const;
    bool isReady() const { return std::holds_alternative<Ready>(m_state); }
    // The note the kept keys are for; none when ready (nothing is kept).
    std::optional<QUrl> keysFor() const;
    bool keyboardIsIn(const QWidget *widget) const;
    void check();
    void waitForThePage();
    void askThePage();
    void takeTheKeys();
    void focusNowhereWithoutAnInput();
    void placeInTheTabOrder(QWidget *input);

    QPointer<QWidget> m_pane;
    QPointer<Markloom::WebViewContext> m_context;
    std::shared_ptr<DocumentManager> m_document;
    std::function<std::optional<QUrl>()> m_address;
    QPointer<Markloom::MarkloomWebView> m_view;
    // Where the page hands back the keys it leaves: the view's parent.
    QPointer<QWidget> m_handedBackTo;
    Markloom::HeldKeys *m_keys;
    State m_state = Waiting{};
    // The page has taken a document since it last started.
    bool m_pageHasADocument = false;
    bool m_checkScheduled = false;
    // What was told of the keys waiting for the rest of the note, and whether its arrival is
    // watched to tell again.
    QString m_toldWaitingForTheRest;
    bool m_arrivalWatched = false;
    // The view's focus proxy while it has no input widget: in no window, never shown.
    std::unique_ptr<QWidget> m_nowhere;
};

} // namespace Tessaryn
