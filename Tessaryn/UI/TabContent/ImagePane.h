#pragma once

#include "Core/Concurrency/LatestResult.h"
#include "UI/TabContent/ViewerPane.h"

#include <memory>

class QFile;
class QMovie;

namespace Tessaryn {

class ImageScrollView;

// An image file: still images are read off the GUI thread, animated ones (several
// frames) play. A file that cannot be read leaves the view empty.
class ImagePane : public ViewerPane {
    Q_OBJECT
public:
    explicit ImagePane(QWidget *parent = nullptr);
    ~ImagePane() override;

    ImageScrollView *scrollView() const { return m_scrollView; }
    QMovie *movie() const { return m_movie; }
    QWidget *focusTarget() const override;

signals:
    // The file of the last load has been read (or found unreadable) and is shown.
    void imageShown();

protected:
    void load(const QUrl &url) override;

private:
    ImageScrollView *m_scrollView;
    QMovie *m_movie = nullptr;
    std::shared_ptr<QFile> m_animationFile; // the open file the movie reads its frames from
    LatestResult m_read;
};

} // namespace Tessaryn
