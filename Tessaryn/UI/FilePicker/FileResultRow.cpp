/*
 * Turns a scored file into the content of a result row and hands that to ResultRowPainter with the
 * measurements of the chosen size. Measuring and painting both start from content(), so they agree
 * on the name, the second line and the tag.
 */
#include "UI/FilePicker/FileResultRow.h"

#include "Core/FilePicker/SearchTexts.h"
#include "Core/Models/EditorFileType.h"
#include "ZorvelFiles/PathUtils.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Tessaryn {

FileResultRow::FileResultRow(ScoredFile file, bool isSelected, FileResultSize size, bool showRecentBadge,
                             QColor selectionFill)
    : m_file(std::move(file))
    , m_isSelected(isSelected)
    , m_size(size)
    , m_showRecentBadge(showRecentBadge)
    , m_selectionFill(std::move(selectionFill))
{
}

const ResultRowMetrics &FileResultRow::metrics(FileResultSize size)
{
    // Filled by position in the field order of ResultRowMetrics. All fields are int, so two
    // swapped values or a new field in the middle would still compile.
    static const ResultRowMetrics compact{6, 6, 4, 11, 14, 12, 10, 11};
    static const ResultRowMetrics regular{8, 8, 5, 12, 16, 13, 11, 11};
    return size == FileResultSize::compact ? compact : regular;
}

QString FileResultRow::fileIcon(const QString &fileName)
{
    // The suffix is what follows the last dot: "a.txt.MD" gives "md", and a name without a dot
    // gives an empty suffix and ends at "doc".
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == u"md" || extension == u"markdown")
        return QStringLiteral("doc.text");
    if (extension == u"txt")
        return QStringLiteral("doc.plaintext");
    return QStringLiteral("doc");
}

QString FileResultRow::displayName(const QUrl &url, const QSet<QString> &hiddenExtensions)
{
    const QString path = SearchTexts::pathOf(url);
    return Zorvel::PathUtils::displayName(SearchTexts::nameOf(path).toString(), false, hiddenExtensions);
}

QString FileResultRow::recentTag()
{
    return QCoreApplication::translate("FileResultRow", "recently opened");
}

ResultRowContent FileResultRow::content(const QSet<QString> &hiddenExtensions) const
{
    ResultRowContent content;
    const QString path = SearchTexts::pathOf(m_file.url);
    content.iconSymbol = fileIcon(SearchTexts::nameOf(path).toString());
    content.name = displayName(m_file.url, hiddenExtensions);
    // Positions count from the start of the search text, which begins with the full
    // file name: those in the name's stem mark the same characters of the shown name.
    if (!m_file.matchedIndices.isEmpty())
        content.nameRuns = Plinthos::highlightRuns(content.name, m_file.matchedIndices);
    content.secondLine = m_file.relativePath;
    // The tag needs all three: a list that shows the badge, the selected row and a recent file. It
    // therefore comes and goes as the selection moves.
    if (m_showRecentBadge && m_isSelected && m_file.isRecent)
        content.tag = recentTag();
    return content;
}

ResultRowContent FileResultRow::content() const
{
    // The setting is asked for on each call, so a change shows at the next measuring or painting
    // without rebuilding the row.
    return content(EditorFileType::hiddenExtensions());
}

QSize FileResultRow::sizeHint() const
{
    return ResultRowPainter::sizeHint(content(), metrics(m_size));
}

void FileResultRow::paint(QPainter *painter, const QRect &rect, const QPalette &palette) const
{
    ResultRowPainter::paint(painter, rect, content(), metrics(m_size), m_isSelected, m_selectionFill, palette);
}

} // namespace Tessaryn
