#include "UI/TabContent/ImagePane.h"

#include "UI/TabContent/ImageScrollView.h"

#include "Platform/RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QVBoxLayout>

namespace Tessaryn {

namespace {

struct ReadImage {
    QImage image;
    std::shared_ptr<QFile> animation; // the open file, when it has several frames to play
};

ReadImage readImage(const QString &path)
{
    // Only a regular file is read: a pipe or a device with a picture's name would hold
    // the reading thread, and the quit waiting for it. The image is decoded from the
    // file itself, so its bytes are never held beside the decoded picture.
    Platform::RegularFile::Opened opened = Platform::RegularFile::open(path);
    if (!opened.file)
        return {};
    std::shared_ptr<QFile> file = std::move(opened.file);
    QImageReader reader(file.get(), QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    if (reader.supportsAnimation() && reader.imageCount() > 1 && file->seek(0)) {
        reader.setDevice(nullptr);
        // The movie reads its frames on the GUI thread, from the same open file.
        file->moveToThread(QCoreApplication::instance()->thread());
        return {{}, file};
    }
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

ImagePane::~ImagePane()
{
    delete m_movie; // before the file it reads from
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
    m_animationFile.reset();
    const QString path = url.toLocalFile();
    // A newer load started meanwhile has the result to show.
    m_read.start(this, [path] { return readImage(path); }, [this](const ReadImage &read) {
        if (read.animation) {
            m_animationFile = read.animation;
            m_movie = new QMovie(this);
            m_movie->setDevice(m_animationFile.get());
            m_scrollView->setMovie(m_movie);
            m_movie->start();
        } else {
            m_scrollView->setImage(read.image);
        }
        emit imageShown();
    });
}

} // namespace Tessaryn
