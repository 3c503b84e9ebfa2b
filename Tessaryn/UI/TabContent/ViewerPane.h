#pragma once

#include <QUrl>
#include <QWidget>

namespace Tessaryn {

// A viewer of one file kind in a tab. It reads its file only when the path changes,
// takes the keyboard focus when its tab becomes the selected tab of its pane, and
// accepts no drops, so files and tabs dropped on it reach the tab area.
class ViewerPane : public QWidget {
    Q_OBJECT
public:
    const QUrl &url() const { return m_url; }
    // Shows the file; a file whose path is already shown is not read again.
    void setUrl(const QUrl &url);

    // The widget that takes the keyboard focus.
    virtual QWidget *focusTarget() const = 0;
    // The tab became the selected tab of its pane: the focus target takes the focus.
    virtual void activate();
    // The tab stopped being selected.
    virtual void deactivate() {}

protected:
    explicit ViewerPane(QWidget *parent = nullptr);
    // Reads the file into the viewer.
    virtual void load(const QUrl &url) = 0;

private:
    QUrl m_url;
    bool m_loaded = false;
};

} // namespace Tessaryn
