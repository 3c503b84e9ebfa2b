#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace Zorvel {

// Decides which entries of the user's folders are shown and indexed: whether
// hidden entries are left out, which file extensions are admitted and which
// names shell globs exclude. Copied by value wherever it is kept.
struct FileFilter {
    // One exclusion rule: shell glob patterns matched against a name (or a
    // root-relative path) with fnmatch and no flags, case-sensitively.
    struct Rule {
        QStringList patterns;

        static Rule globs(QStringList patterns) { return Rule{std::move(patterns)}; }
        bool excludes(QStringView name, bool isDirectory = false) const;
        friend bool operator==(const Rule &, const Rule &) = default;
    };

    // Absent admits every extension; present admits only files whose lower-cased
    // extension is listed (elements are lower case). Directories always pass.
    std::optional<QSet<QString>> allowedExtensions;
    bool hidesHidden = false;
    QList<Rule> excludeRules;

    FileFilter() = default;
    FileFilter(std::optional<QSet<QString>> allowedExtensions, bool hidesHidden,
               QList<Rule> excludeRules = {});

    static const FileFilter &markdownEditor();
    static const FileFilter &excludingHidden();
    static const FileFilter &unfiltered();

    // Extension test and exclusion rules; hidesHidden plays no part here.
    bool includes(QStringView name, bool isDirectory) const;
    // True when hidesHidden is on and a component of the path begins with ".".
    bool hidesPath(QStringView path) const;
    // The extension test alone, without allocating.
    bool admitsExtension(QStringView name) const;

    friend bool operator==(const FileFilter &, const FileFilter &) = default;
};

} // namespace Zorvel
