/*
 * Renders one HTML text to PDF in a web page without a window. The constructor publishes the HTML
 * and loads it; a successful load starts a timer whose polls read the page's state and height
 * until the settle counter ends the wait. Then the background colour is read, the page printed and
 * the colour laid under the result. The steps are chained through asynchronous replies, and each
 * way out goes through finish, which delivers the answer and schedules the job's deletion.
 */
#include "Core/Editor/Export/PdfRenderJob.h"

#include "Core/Editor/Export/ExportDocumentSchemeHandler.h"

#include <QCoreApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace Tessaryn {
namespace {

// The probes run in the application's own script world: the page's scripts are off.
constexpr auto probeWorld = QWebEngineScript::ApplicationWorld;

const QPageLayout &exportPageLayout()
{
    // The margins leave 612 − 2 × 54 = 504 by 792 − 2 × 54 = 684 points for the content.
    static const QPageLayout layout(QPageSize(QSizeF(612, 792), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                    QPageLayout::Portrait, QMarginsF(54, 54, 54, 54), QPageLayout::Point);
    return layout;
}

} // namespace

void PdfRenderJob::start(const QString &html, Done done, int pollIntervalMs)
{
    // No one else holds the job: it has no parent and lives until finish schedules its deletion.
    new PdfRenderJob(html, std::move(done), pollIntervalMs);
}

// The HTML is published before the page is told to load, so the handler has it when the request
// comes. The page is a child of the job and is destroyed with it.
PdfRenderJob::PdfRenderJob(const QString &html, Done done, int pollIntervalMs)
    : m_done(std::move(done))
    , m_address(ExportDocumentSchemeHandler::shared()->publish(html.toUtf8()))
    , m_page(new QWebEnginePage(ExportDocumentSchemeHandler::exportProfile(), this))
{
    m_pollTimer.setInterval(pollIntervalMs);
    // Single shot, because a poll needs two replies from the page. The next one is started after
    // both have come, so polls do not overlap however slow the page is.
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pollTimer, &QTimer::timeout, this, &PdfRenderJob::poll);
    connect(m_page, &QWebEnginePage::loadFinished, this, &PdfRenderJob::loaded);
    // A job still rendering when the application quits ends with it: its page must
    // not outlive the web engine, which goes with the application object.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { finish(std::nullopt); });
    m_page->load(m_address);
}

PdfRenderJob::~PdfRenderJob()
{
    // The shared handler outlives the job and would otherwise go on holding the HTML.
    ExportDocumentSchemeHandler::shared()->withdraw(m_address);
}

void PdfRenderJob::loaded(bool ok)
{
    // Just the first load counts; a later signal would start the polling again.
    disconnect(m_page, &QWebEnginePage::loadFinished, this, &PdfRenderJob::loaded);
    if (!ok) {
        finish(std::nullopt); // an error page is no export
        return;
    }
    m_pollTimer.start();
}

void PdfRenderJob::poll()
{
    // Replies may come after the job is gone, for instance when the application quits, so each
    // callback checks a guarded pointer before touching the job.
    QPointer<PdfRenderJob> self(this);
    m_page->runJavaScript(QStringLiteral("document.readyState === 'complete' && document.fonts.status === 'loaded'"), probeWorld,
                          [self](const QVariant &loaded) {
                              if (!self)
                                  return;
                              // Anything but a boolean true counts as not ready, including the
                              // invalid reply of a script that failed.
                              const bool ready = loaded.metaType().id() == QMetaType::Bool && loaded.toBool();
                              // The height is asked for inside the first reply, so the settle
                              // counter gets both readings of a poll together.
                              self->m_page->runJavaScript(
                                  QStringLiteral("document.body ? document.body.scrollHeight : 0"), probeWorld,
                                  [self, ready](const QVariant &height) {
                                      if (!self)
                                          return;
                                      bool isNumber = false;
                                      const double value = height.toDouble(&isNumber);
                                      const bool numeric = height.isValid() && isNumber && height.metaType().id() != QMetaType::QString;
                                      if (self->m_settle.poll(ready, numeric ? std::optional<double>(value) : std::nullopt))
                                          self->print();
                                      else
                                          self->m_pollTimer.start();
                                  });
                          });
}

void PdfRenderJob::print()
{
    QPointer<PdfRenderJob> self(this);
    // The computed style gives the colour as rgb() or rgba() text. A body with no background reads
    // “rgba(0, 0, 0, 0)”, which parses to alpha 0, so the fill laid later is invisible.
    m_page->runJavaScript(QStringLiteral("getComputedStyle(document.body).backgroundColor"), probeWorld, [self](const QVariant &css) {
        if (!self)
            return;
        const std::optional<QColor> background =
            css.metaType().id() == QMetaType::QString ? ExportService::colorFromCSS(css.toString()) : std::nullopt;
        self->m_page->printToPdf(
            [self, background](const QByteArray &pdf) {
                if (!self)
                    return;
                if (pdf.isEmpty()) {
                    self->finish(std::nullopt);
                    return;
                }
                // The background is optional: when the colour cannot be read or the fill cannot be
                // laid, the printed PDF is delivered as it is.
                std::optional<QByteArray> laid = background ? ExportService::layingBackground(*background, pdf) : std::nullopt;
                self->finish(laid ? *laid : pdf);
            },
            exportPageLayout());
    });
}

void PdfRenderJob::finish(std::optional<QByteArray> pdf)
{
    if (m_finished)
        return;
    // Set before the callback runs, so that if the callback quits the application, the call made
    // by aboutToQuit returns at once and nothing is delivered twice.
    m_finished = true;
    m_pollTimer.stop();
    if (m_done)
        m_done(std::move(pdf));
    // Deferred because this often runs inside a callback of the page, which is the job's child and
    // must not be destroyed under its own call.
    deleteLater();
}

} // namespace Tessaryn
