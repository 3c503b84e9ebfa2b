#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace Platform {
class UserDefaults;
}

namespace Tessaryn {

// The extensions the editor itself names: what it writes, what counts as Markdown,
// and which of those are left out of displayed names.
class EditorFileType {
public:
    static inline const QString hideMarkdownExtensionsKey = QStringLiteral("hideMarkdownExtensions");

    static const QSet<QString> &extensions();          // md, markdown, txt, text
    static const QSet<QString> &markdownExtensions();  // md, markdown
    // md, markdown, txt, text, in the order a wiki target tries them, so that links,
    // completion and embeds all pick the same file of a name.
    static const QStringList &wikiExtensions();
    // {md, markdown} while "hideMarkdownExtensions" is on, else empty; read on every use.
    static QSet<QString> hiddenExtensions(const Platform::UserDefaults &defaults);
    static QSet<QString> hiddenExtensions();
};

} // namespace Tessaryn
