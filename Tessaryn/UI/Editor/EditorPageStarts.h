#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace Markloom {
class MarkloomWebView;
}

namespace Tessaryn {

// Decides when a new editor's page starts loading: normally at once. While a launch
// brings back several windows, only the pages of the window that comes out on top
// start; the others wait until it is on the screen, so the text the user looks at
// first is not held up by the pages of the windows behind it. GUI thread only.
class EditorPageStarts : public QObject {
    Q_OBJECT
public:
    using LoadPage = std::function<void(Markloom::MarkloomWebView *)>;

    explicit EditorPageStarts(LoadPage loadPage, QObject *parent = nullptr);
    ~EditorPageStarts() override;

    // From now until `release`, pages wait, except those of the window `preferWindow`
    // names.
    void hold();
    // Starts the waiting pages of editors in `first`, and those asked for it later; the
    // others keep waiting.
    void preferWindow(const QWidget *first);
    // Starts every waiting page, in the order they were asked for; from now on pages
    // start at once.
    void release();

    // Starts `view`'s page now, or once its window may start pages. `window` is the
    // window the editor is made for.
    void start(Markloom::MarkloomWebView *view, const QWidget *window);

    bool isHolding() const { return m_holding; }

private:
    struct Waiting {
        QPointer<Markloom::MarkloomWebView> view;
        QPointer<const QWidget> window;
    };

    void load(Markloom::MarkloomWebView *view);

    LoadPage m_loadPage;
    bool m_holding = false;
    QPointer<const QWidget> m_first;
    QList<Waiting> m_waiting;
};

} // namespace Tessaryn
