/*
 * Generates a folder tree of empty files for the scanner benchmark and keeps it for later runs.
 * One seeded generator drives all choices of names and places, so the order of its calls decides
 * the tree. Folders are made first, then files are spread over them, and the marker is written
 * last.
 */
#include "SyntheticTree.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace Bench {

namespace {

// A small deterministic generator, so every run builds the same tree.
class Random {
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    quint32 next()
    {
        // A linear congruential step that relies on unsigned overflow wrapping at 64 bits. The low
        // bits of such a state repeat soon, so the result is taken from the top 31.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(m_state >> 33);
    }
    int below(int n) { return int(next() % quint32(n)); }

private:
    quint64 m_state;
};

// A finished tree is found again by its entry count alone, so after a change to these lists its
// marker must be deleted for a new tree to be built.
const QStringList words = {
    "Meeting", "notes", "Plan", "draft", "Résumé", "Übersicht", "journal", "Idea", "todo",
    "Recipe", "café", "Projekt", "año", "naïve", "日本語", "メモ", "Заметки", "report",
    "IMG", "Budget", "chapter", "Zeta", "alpha", "Q3", "v2", "final", "README", "ß-test",
};
// Repeats act as weights: "md" is 4 of the 14 choices.
const QStringList extensions = {"md", "md", "md", "md", "markdown", "txt", "png", "jpg", "pdf",
                                "csv", "MD", "json", "mp4", "text"};

QString makeName(Random &random, bool folder)
{
    QString name = words[random.below(words.size())];
    // Style 4 has no branch and leaves the word as it is; style 1 could give "Plan-17.md".
    const int style = random.below(5);
    if (style == 0)
        name += u' ' + words[random.below(words.size())];
    else if (style == 1)
        name += u'-' + QString::number(random.below(200));
    else if (style == 2)
        name += u' ' + QString::number(random.below(50));
    else if (style == 3)
        name = name.toLower() + u'_' + words[random.below(words.size())];
    if (!folder)
        name += u'.' + extensions[random.below(extensions.size())];
    return name;
}

} // namespace

QString defaultDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/tessaryn-bench");
}

QString ensureSyntheticTree(const QString &parent, int entries, int folders)
{
    const QString root = QStringLiteral("%1/tree-%2").arg(parent).arg(entries);
    const QString marker = QStringLiteral("%1/.tree-%2.complete").arg(parent).arg(entries);
    if (QFile::exists(marker))
        return root;

    std::fprintf(stderr, "building a synthetic tree of %d entries in %s ...\n", entries, qPrintable(root));
    // Without a marker, whatever is here comes from an unfinished build, and its leftovers would
    // upset the count.
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    Random random(quint64(entries) * 7919);

    // Folders: each new folder goes below a random earlier one (or the root),
    // which gives a bushy tree a few levels deep.
    std::vector<QString> folderPaths{root};
    for (int i = 0; i < folders; ++i) {
        // Limits the choice to the earlier folders, which keeps later ones from nesting ever
        // deeper: at `i` = 100 there are 101 paths, and one of the first 71 is taken.
        const QString &under = folderPaths[random.below(int(std::min<size_t>(folderPaths.size(), 1 + i / 2 + 20)))];
        // The number at the end keeps folder names unique, so each round adds a new folder.
        QString path = under + u'/' + makeName(random, true) + u' ' + QString::number(i);
        QDir().mkpath(path);
        folderPaths.push_back(std::move(path));
    }
    const int files = entries - folders;
    for (int i = 0; i < files; ++i) {
        // The 1 skips the root, so files land in subfolders only and `folders` must be above 0.
        const QString &folder = folderPaths[1 + random.below(folders)];
        const QString path = folder + u'/' + makeName(random, false);
        const QByteArray encoded = QFile::encodeName(path);
        // `O_EXCL` refuses a name already taken, so no file is counted twice.
        const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            --i; // the generated name already existed; try another
            continue;
        }
        ::close(fd);
    }
    QFile markerFile(marker);
    markerFile.open(QIODevice::WriteOnly);
    return root;
}

} // namespace Bench
