/*
 * Keeps the fixed extension lists as function-local statics, built on first use, and picks the
 * hidden ones by a setting. The set in extensions() is filled from wikiExtensions(), so both hold
 * the same names.
 */
#include "Core/Models/EditorFileType.h"

#include "Core/Settings/AppSettings.h"

namespace Tessaryn {

const QSet<QString> &EditorFileType::extensions()
{
    static const QSet<QString> set(wikiExtensions().cbegin(), wikiExtensions().cend());
    return set;
}

const QSet<QString> &EditorFileType::markdownExtensions()
{
    // Listed apart from wikiExtensions(), so a new Markdown extension has to be added in both
    // places.
    static const QSet<QString> set{QStringLiteral("md"), QStringLiteral("markdown")};
    return set;
}

const QStringList &EditorFileType::wikiExtensions()
{
    static const QStringList list{QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("txt"), QStringLiteral("text")};
    return list;
}

QSet<QString> EditorFileType::hiddenExtensions(const AppSettings &settings)
{
    return settings.value(AppSettings::keys().hideMarkdownExtensions) ? markdownExtensions() : QSet<QString>();
}

QSet<QString> EditorFileType::hiddenExtensions()
{
    return hiddenExtensions(AppSettings::standard());
}

} // namespace Tessaryn
