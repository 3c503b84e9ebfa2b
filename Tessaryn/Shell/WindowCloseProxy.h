#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace Tessaryn {

// Stands in front of an editor window's own close handling: a close that would lose
// a modified, writable document is held back while the window's documents are asked
// in turn; Save or Don't Save then closes the window without asking again (drafts whose
// text was discarded leave it first, so that its kept layout does not bring them back), Cancel
// leaves it open. Every other close goes on to the window's own handling. Lives as a
// child of its window; at most one per window.
class WindowCloseProxy : public QObject {
    Q_OBJECT
public:
    // Installs the guard on the window unless it has one; returns the window's guard.
    static WindowCloseProxy *install(QWidget *window);
    static WindowCloseProxy *of(const QWidget *window);

    bool isPrompting() const { return m_prompting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowCloseProxy(QWidget *window);
    void closeAfterPrompt(bool goOn);

    QPointer<QWidget> m_window;
    bool m_prompting = false;
    bool m_closingAfterPrompt = false;
};

} // namespace Tessaryn
