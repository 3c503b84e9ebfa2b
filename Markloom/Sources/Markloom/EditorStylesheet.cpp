/*
 * Supplies the editor's stylesheet, read once, and makes HTML with math markup independent of the
 * assets folder by embedding its fonts as data URLs.
 */
#include "Markloom/EditorStylesheet.h"

#include "Markloom/EditorAssets.h"

#include <QDir>
#include <QFile>

namespace Markloom {

QString EditorStylesheet::css()
{
    static const QString text = EditorAssets::stylesheet();
    return text;
}

QString EditorStylesheet::inliningFonts(const QString &html)
{
    return inliningFonts(html, EditorAssets::folder());
}

QString EditorStylesheet::inliningFonts(const QString &html, const QString &assetsFolder)
{
    // Without math markup the HTML returns unchanged and no font is read.
    if (!html.contains(QStringLiteral("class=\"katex")) || assetsFolder.isEmpty())
        return html;
    const QDir folder(assetsFolder);
    const QStringList fonts = folder.entryList({QStringLiteral("*.woff2")}, QDir::Files, QDir::Name);
    QString result = html;
    for (const QString &name : fonts) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue; // unreadable: its references stay relative
        // The match is literal: for "A.woff2" only "url(./A.woff2)" is replaced, at every
        // occurrence; a quoted or differently written path stays as it is.
        const QString search = QStringLiteral("url(./") + name + QLatin1Char(')');
        const QString replacement = QStringLiteral("url(data:font/woff2;base64,")
            + QString::fromLatin1(file.readAll().toBase64()) + QLatin1Char(')');
        result.replace(search, replacement);
    }
    return result;
}

} // namespace Markloom
