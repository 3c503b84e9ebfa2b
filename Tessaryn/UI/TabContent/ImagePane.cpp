#include "UI/TabContent/ImagePane.h"

#include "UI/TabContent/ImageScrollView.h"

#include <QFutureWatcher>
#include <QImageReader>
#include <QMovie>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace Tessaryn {

namespace {

struct ReadImage {
    QImage image;
    bool animated = false;
};

ReadImage readImage(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (reader.supportsAnimation() && reader.imageCount() > 1)
        return {{}, true};
    return {reader.read(), false};
}

} // namespace

ImagePane::ImagePane(QWidget *parent)
    : ViewerPane(parent)
    , m_scrollView(new ImageScrollView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollView);
}

QWidget *ImagePane::focusTarget() const
{
    return m_scrollView;
}

void ImagePane::load(const QUrl &url)
{
    const quint64 generation = ++m_generation;
    m_scrollView->setImage(QImage());
    delete m_movie;
    m_movie = nullptr;
    const QString path = url.toLocalFile();
    QPointer<ImagePane> self(this);
    auto *watcher = new QFutureWatcher<ReadImage>(this);
    connect(watcher, &QFutureWatcher<ReadImage>::finished, this, [self, watcher, generation, path] {
        watcher->deleteLater();
        // A newer load has started since: its result is the one to show.
        if (!self || generation != self->m_generation)
            return;
        const ReadImage read = watcher->result();
        if (read.animated) {
            self->m_movie = new QMovie(path, QByteArray(), self);
            self->m_scrollView->setMovie(self->m_movie);
            self->m_movie->start();
        } else {
            self->m_scrollView->setImage(read.image);
        }
        emit self->imageShown();
    });
    watcher->setFuture(QtConcurrent::run(readImage, path));
}

} // namespace Tessaryn
