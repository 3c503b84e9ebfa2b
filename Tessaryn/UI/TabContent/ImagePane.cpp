#include "UI/TabContent/ImagePane.h"

#include "UI/TabContent/ImageScrollView.h"

#include "Platform/RegularFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QVBoxLayout>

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
    m_scrollView->setImage(QImage());
    delete m_movie;
    m_movie = nullptr;
    const QString path = url.toLocalFile();
    // A newer load started meanwhile has the result to show.
    m_read.start(this, [path] { return readImage(path); }, [this](const ReadImage &read) {
        if (!read.animation.isEmpty()) {
            m_movie = new QMovie(this);
            auto *frames = new QBuffer(m_movie); // the movie reads its frames from it
            frames->setData(read.animation);
            m_movie->setDevice(frames);
            m_scrollView->setMovie(m_movie);
            m_movie->start();
        } else {
            m_scrollView->setImage(read.image);
        }
        emit imageShown();
    });
}

} // namespace Tessaryn
