#pragma once

#include "UI/TabContent/ViewerPane.h"

#include <QColor>

#include <memory>

class QFile;
class QPdfDocument;
class QPdfView;

namespace Tessaryn {

// A PDF file as continuous pages, scaled to the pane's width. A file that cannot be
// read leaves the view empty.
class PdfPane : public ViewerPane {
    Q_OBJECT
public:
    explicit PdfPane(const QColor &background, QWidget *parent = nullptr);
    ~PdfPane() override;

    void setBackground(const QColor &background);
    QPdfDocument *document() const { return m_document; }
    QPdfView *view() const { return m_view; }
    QWidget *focusTarget() const override;

protected:
    void load(const QUrl &url) override;

private:
    QPdfDocument *m_document;
    QPdfView *m_view;
    std::unique_ptr<QFile> m_file; // the document reads from it while it is shown
};

} // namespace Tessaryn
