#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace Tessaryn {

class AppSettings;

// The extensions the editor itself names: what it writes, what counts as Markdown,
// and which of those are left out of displayed names.
class EditorFileType {
public:
    static const QSet<QString> &extensions();          // md, markdown, txt, text
    static const QSet<QString> &markdownExtensions();  // md, markdown
    // md, markdown, txt, text, in the order a wiki target tries them, so that links,
    // completion and embeds all pick the same file of a name.
    static const QStringList &wikiExtensions();
    // {md, markdown} while "hideMarkdownExtensions" is on, else empty; read on every use.
    static QSet<QString> hiddenExtensions(const AppSettings &settings);
    static QSet<QString> hiddenExtensions(); // from the application's settings
};

} // namespace Tessaryn
