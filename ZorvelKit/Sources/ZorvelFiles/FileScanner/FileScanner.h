#pragma once

#include "ZorvelFiles/FileFilter.h"
#include "ZorvelFiles/FileScanner/RawEntry.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

namespace Zorvel {

// Turns folders on disk into trees of RawEntry values. The static functions
// list synchronously on any thread; the instance coalesces requests made on
// the GUI thread so that a burst of changes to one folder costs one scan.
class FileScanner : public QObject {
    Q_OBJECT
public:
    using Filter = std::optional<FileFilter>;
    // (directory, known child directories, deep, filter) -> listing; callable on any thread.
    using ScanFunction =
        std::function<QList<RawEntry>(const QString &, const QSet<QString> &, bool, const Filter &)>;
    using Delivery = std::function<void(const QList<RawEntry> &entries, bool deep)>;

    explicit FileScanner(QObject *parent = nullptr);
    ~FileScanner() override;

    static FileScanner &shared();

    // The directory's entries, each subdirectory listed to the bottom.
    static QList<RawEntry> scan(const QString &directory, const Filter &filter = std::nullopt);
    // One level, plus the full subtree of every subdirectory not in `known`.
    static QList<RawEntry> list(const QString &directory, const QSet<QString> &deepScanningNewDirsNotIn,
                                const Filter &filter = std::nullopt);
    // One level through the bulk listing; absent when it cannot be read.
    static std::optional<QList<RawEntry>> list(const QString &directory, const Filter &filter = std::nullopt);
    // One level through QDir; empty when it cannot be read.
    static QList<RawEntry> listWithFileManager(const QString &directory, const Filter &filter = std::nullopt);

    // Queues a listing of `directory` and calls `deliver` once, later, on the
    // GUI thread. Requests for one directory made while one is waiting or
    // scanning are served together by the next scan.
    void coalescedScan(const QString &directory, bool deep, const QSet<QString> &known, Delivery deliver);

    Filter filter() const { return m_filter; }
    void setFilter(const Filter &filter) { m_filter = filter; }
    ScanFunction scanFunction() const { return m_scanFn; }
    void setScanFunction(ScanFunction scanFn) { m_scanFn = std::move(scanFn); }

    static ScanFunction defaultScanFunction();

private:
    struct Request {
        QSet<QString> known;
        Delivery deliver;
    };

    void process(const QString &directory);

    QHash<QString, QList<Request>> m_pending;
    QSet<QString> m_inFlight;
    QSet<QString> m_deepDirs;
    Filter m_filter;
    ScanFunction m_scanFn;
};

} // namespace Zorvel
