#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

#include <optional>

namespace Zorvel {

// The user info of every root section: the root's custom icon and its path.
// A changed icon therefore reaches the section header as a changed value.
struct FileSectionInfo {
    std::optional<QString> icon;
    std::optional<QString> rootPath;

    friend bool operator==(const FileSectionInfo &, const FileSectionInfo &) = default;
    friend size_t qHash(const FileSectionInfo &info, size_t seed = 0)
    {
        return qHashMulti(seed, info.icon.has_value(), info.icon.value_or(QString()), info.rootPath.has_value(),
                          info.rootPath.value_or(QString()));
    }
};

} // namespace Zorvel

Q_DECLARE_METATYPE(Zorvel::FileSectionInfo)
