#pragma once

#include "Core/Editor/Export/ExportService.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QWebEnginePage;

namespace Tessaryn {

// One PDF export: the HTML published on the export scheme, loaded into an export
// page of its own, polled until it settles, printed, and the page's background laid
// under every page. Deletes itself after calling `done` exactly once; a quit of the
// application ends it early, with nothing made.
class PdfRenderJob : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<QByteArray>)>;

    static void start(const QString &html, Done done, int pollIntervalMs);

private:
    PdfRenderJob(const QString &html, Done done, int pollIntervalMs);
    ~PdfRenderJob() override;

    void loaded(bool ok);
    void poll();
    void print();
    void finish(std::optional<QByteArray> pdf);

    Done m_done;
    QUrl m_address;
    QWebEnginePage *m_page;
    QTimer m_pollTimer;
    ExportService::RenderSettle m_settle;
    bool m_finished = false;
};

} // namespace Tessaryn
