#include "UI/TabContent/ImagePane.h"

#include "UI/TabContent/ImageScrollView.h"

#include "Platform/RegularFile.h"

#include <QBuffer>
#include <QFileInfo>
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
    QByteArray animation; // the file's bytes when it has several frames to play
};

ReadImage readImage(const QString &path)
{
    // Only a regular file is read: a pipe or a device with a picture's name would hold
    // the reading thread, and the quit waiting for it.
    std::optional<QByteArray> bytes = Platform::RegularFile::read(path);
    if (!bytes)
        return {};
    QBuffer buffer(&*bytes);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    if (reader.supportsAnimation() && reader.imageCount() > 1)
        return {{}, *bytes};
    return {reader.read(), {}};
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
    connect(watcher, &QFutureWatcher<ReadImage>::finished, this, [self, watcher, generation] {
        watcher->deleteLater();
        // A newer load has started since: its result is the one to show.
        if (!self || generation != self->m_generation)
            return;
        const ReadImage read = watcher->result();
        if (!read.animation.isEmpty()) {
            self->m_movie = new QMovie(self);
            auto *frames = new QBuffer(self->m_movie); // the movie reads its frames from it
            frames->setData(read.animation);
            self->m_movie->setDevice(frames);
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
