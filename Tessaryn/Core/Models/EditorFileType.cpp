#include "Core/Models/EditorFileType.h"

#include "Platform/UserDefaults.h"

namespace Tessaryn {

const QSet<QString> &EditorFileType::extensions()
{
    static const QSet<QString> set{QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("txt"), QStringLiteral("text")};
    return set;
}

const QSet<QString> &EditorFileType::markdownExtensions()
{
    static const QSet<QString> set{QStringLiteral("md"), QStringLiteral("markdown")};
    return set;
}

const QStringList &EditorFileType::wikiExtensions()
{
    static const QStringList list{QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("txt"), QStringLiteral("text")};
    return list;
}

QSet<QString> EditorFileType::hiddenExtensions(const Platform::UserDefaults &defaults)
{
    const QVariant value = defaults.object(hideMarkdownExtensionsKey);
    return value.isValid() && value.toBool() ? markdownExtensions() : QSet<QString>();
}

QSet<QString> EditorFileType::hiddenExtensions()
{
    return hiddenExtensions(Platform::UserDefaults::standard());
}

} // namespace Tessaryn
