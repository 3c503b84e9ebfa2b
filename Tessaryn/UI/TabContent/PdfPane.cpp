#include "UI/TabContent/PdfPane.h"

#include "Platform/RegularFile.h"

#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

namespace Tessaryn {

PdfPane::PdfPane(const QColor &background, QWidget *parent)
    : ViewerPane(parent)
    , m_document(new QPdfDocument(this))
    , m_view(new QPdfView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->setDocument(m_document);
    setBackground(background);
}

PdfPane::~PdfPane()
{
    m_view->setDocument(nullptr);
    m_document->close();
}

void PdfPane::setBackground(const QColor &background)
{
    // The view paints the space around its pages with the Dark role.
    QPalette palette = m_view->palette();
    if (palette.color(QPalette::Dark) == background)
        return;
    palette.setColor(QPalette::Dark, background);
    m_view->setPalette(palette);
}

QWidget *PdfPane::focusTarget() const
{
    return m_view;
}

void PdfPane::load(const QUrl &url)
{
    m_document->close();
    m_file.reset();
    if (!url.isLocalFile())
        return;
    // Read from the checked file itself: a pipe or a device given a PDF's name would
    // hold the GUI thread.
    m_file = std::move(Platform::RegularFile::open(url.toLocalFile()).file);
    if (m_file)
        m_document->load(m_file.get());
}

} // namespace Tessaryn
