/*
 * Stores what was read from an accessibility element, picks the label to show for it, and cuts
 * long values to a bounded length.
 */
#include "Probewell/AXNode.h"

#include <QTextBoundaryFinder>

namespace Probewell {

AXNode::AXNode(QString id, QString role, std::optional<QString> subrole, std::optional<QString> title,
    std::optional<QString> value, std::optional<QString> identifier, std::optional<QString> axDescription,
    QRectF frame, qint64 childCount, std::optional<QList<AXNode>> children)
    : m_id(std::move(id))
    , m_role(std::move(role))
    , m_subrole(std::move(subrole))
    , m_title(std::move(title))
    , m_value(std::move(value))
    , m_identifier(std::move(identifier))
    , m_axDescription(std::move(axDescription))
    , m_frame(frame)
    , m_childCount(childCount)
    , m_children(std::move(children))
{
}

QString AXNode::displayLabel() const
{
    // A title that is present but empty counts as missing, so the next candidate gets its turn.
    if (m_title && !m_title->isEmpty())
        return QStringLiteral("%1: \"%2\"").arg(m_role, *m_title);
    if (m_identifier && !m_identifier->isEmpty())
        return QStringLiteral("%1 (%2)").arg(m_role, *m_identifier);
    if (m_axDescription && !m_axDescription->isEmpty())
        return QStringLiteral("%1: %2").arg(m_role, *m_axDescription);
    return m_role;
}

QString cutNodeValue(const QString &value)
{
    constexpr int limit = 100;
    // Counting graphemes rather than QChars keeps a surrogate pair or a combining sequence whole
    // at the cut.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, value);
    int count = 0;
    while (graphemes.toNextBoundary() >= 0) {
        // The position is a QChar index: 100 two-unit emoji give left(200). Shorter or empty
        // values run out of boundaries first and return unchanged.
        if (++count == limit)
            return value.left(graphemes.position());
    }
    return value;
}

} // namespace Probewell
