// Quick-open keystroke latency through the real palette widget, offscreen: each key is
// typed into the palette's field over 100,000 files (as the file index lists them), and
// the time runs until the rows for that query have been painted.
#include "BenchTiming.h"
#include "PathGenerator.h"

#include "Core/Overlays/QuickOpenModel.h"
#include "UI/FilePicker/ResultListView.h"
#include "UI/Overlays/QuickOpenOverlay.h"
#include "UI/Overlays/QuickOpenView.h"

#include "MarkloomViews/UI/AutoFocusTextField.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Tessaryn;

namespace {

const char *const kTypedQueries[] = {"indexjsreact", "packagejsonl", "babelcorelib",
                                     "typesnodefsd", "readmelodash", "srcutilsmapj"};
constexpr int kRounds = 3;
constexpr int kTimeoutMs = 10000;

double percentile(QList<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const qsizetype rank = qsizetype(std::ceil(fraction * double(values.size()))) - 1;
    return values[std::clamp<qsizetype>(rank, 0, values.size() - 1)];
}

// Notes when the rows of the current query have been delivered and then painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QuickOpenOverlay *overlay) : m_overlay(overlay)
    {
        overlay->content()->list()->viewport()->installEventFilter(this);
        overlay->content()->message()->installEventFilter(this);
        connect(overlay->content()->model(), &QuickOpenModel::resultsChanged, this, [this] {
            m_delivered = m_overlay->content()->model()->query() == m_expected;
            if (m_delivered)
                m_deliveredMs = double(m_clock.nsecsElapsed()) / 1e6;
        });
    }
    void expect(const QString &query)
    {
        m_expected = query;
        m_delivered = false;
        m_painted = false;
        m_clock.start();
    }
    bool done() const { return m_painted; }
    // Milliseconds from expect() until the search result reached the palette.
    double deliveredMs() const { return m_deliveredMs; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The painting itself runs right after this, within the same dispatch, so the
        // wait below ends only once it is finished.
        if (event->type() == QEvent::Paint && m_delivered)
            m_painted = true;
        return false;
    }

private:
    QuickOpenOverlay *m_overlay;
    QString m_expected;
    QElapsedTimer m_clock;
    double m_deliveredMs = 0;
    bool m_delivered = false;
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QStringList files;
    for (const QString &path : generateDependencyTreePaths(100000, 20261212))
        files.append(QStringLiteral("/bench/") + path);
    const FileSource index = [files](const QStringList &) { return files; };

    QWidget window;
    window.resize(1000, 760);
    window.show();
    QElapsedTimer timer;
    timer.start();
    auto *overlay = new QuickOpenOverlay(QStringList{"/bench"}, {}, &window, index);
    Bench::waitFor([&] { return overlay->content()->model()->rowCount() > 0; }, kTimeoutMs);
    Bench::printValue("palette.open", double(timer.nsecsElapsed()) / 1e6, "ms");

    Markloom::AutoFocusTextField *field = overlay->content()->field();
    PaintWatch watch(overlay);
    QList<double> deliveries; // key to result delivered (scoring in the background)
    QList<double> paints;     // result delivered to rows painted (layout and paint)
    auto typeKey = [&](char key) {
        const QString query = field->text() + QLatin1Char(key);
        watch.expect(query);
        timer.restart();
        QTest::keyClick(field, key);
        if (!Bench::waitFor([&] { return watch.done(); }, kTimeoutMs))
            std::fprintf(stderr, "no paint for \"%s\"\n", qPrintable(query));
        const double total = double(timer.nsecsElapsed()) / 1e6;
        deliveries.append(watch.deliveredMs());
        paints.append(total - watch.deliveredMs());
        return total;
    };
    auto clearField = [&] {
        watch.expect(QString());
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        Bench::waitFor([&] { return watch.done(); }, kTimeoutMs);
    };

    // The first key also builds every file's search text (unless the palette's own
    // preparation finished first): reported apart.
    Bench::printValue("palette.first_key_100k", typeKey('z'), "ms");
    clearField();
    deliveries.clear();
    paints.clear();

    QList<double> keystrokes;
    for (int round = 0; round < kRounds; ++round) {
        for (const char *query : kTypedQueries) {
            for (const char *key = query; *key; ++key)
                keystrokes.append(typeKey(*key));
            clearField();
        }
    }
    Bench::printValue("palette.keystroke_to_paint_median_100k", percentile(keystrokes, 0.5), "ms");
    Bench::printValue("palette.keystroke_to_paint_p99_100k", percentile(keystrokes, 0.99), "ms");
    Bench::printValue("palette.keystroke_to_paint_max_100k", percentile(keystrokes, 1.0), "ms");
    Bench::printValue("palette.key_to_results_p99_100k", percentile(deliveries, 0.99), "ms");
    Bench::printValue("palette.results_to_paint_p99_100k", percentile(paints, 0.99), "ms");
    Bench::printValue("palette.keystrokes", double(keystrokes.size()), "keys");
    return 0;
}
