#pragma once

#include "Core/FilePicker/ScoredFile.h"
#include "UI/FilePicker/ResultRowPainter.h"

#include <QColor>
#include <QSet>

namespace Tessaryn {

enum class FileResultSize { compact, regular };

// The row of every file result list (quick open, start page, link completion, link
// target picker): the file's symbol, its display name with the matched characters in
// bold, its folder below, and "recently opened" on the selected row of a recent file.
// A value without state: the list owns the selection and acts on clicks.
class FileResultRow {
public:
    FileResultRow(ScoredFile file, bool isSelected, FileResultSize size, bool showRecentBadge,
                  QColor selectionFill);

    static const ResultRowMetrics &metrics(FileResultSize size);
    // The symbol of a file name: "doc.text" for md and markdown, "doc.plaintext" for
    // txt, "doc" for anything else; extensions compared in lower case.
    static QString fileIcon(const QString &fileName);
    // The name shown: the last path component, less its extension when that is hidden.
    static QString displayName(const QUrl &url, const QSet<QString> &hiddenExtensions);
    static QString recentTag();

    // What the row shows, with the given hidden extensions / the current setting.
    ResultRowContent content(const QSet<QString> &hiddenExtensions) const;
    ResultRowContent content() const;

    QSize sizeHint() const;
    void paint(QPainter *painter, const QRect &rect, const QPalette &palette) const;

    const ScoredFile &file() const { return m_file; }
    bool isSelected() const { return m_isSelected; }
    FileResultSize size() const { return m_size; }

private:
    ScoredFile m_file;
    bool m_isSelected;
    FileResultSize m_size;
    bool m_showRecentBadge;
    QColor m_selectionFill;
};

} // namespace Tessaryn
