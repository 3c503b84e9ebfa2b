#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace Probewell {

// One accessibility element of another application at the time of a walk.
// `id` is the process id, then "-" and the element's index among its
// parent's children for each level. Frames are in top-left screen
// coordinates. Equality and hashing look at `id` alone; the node is also a
// tree-list item (identity `id`).
class AXNode {
public:
    AXNode(QString id, QString role, std::optional<QString> subrole, std::optional<QString> title,
        std::optional<QString> value, std::optional<QString> identifier, std::optional<QString> axDescription,
        QRectF frame, qint64 childCount, std::optional<QList<AXNode>> children);

    const QString &id() const { return m_id; }
    const QString &role() const { return m_role; }
    const std::optional<QString> &subrole() const { return m_subrole; }
    const std::optional<QString> &title() const { return m_title; }
    const std::optional<QString> &value() const { return m_value; }
    const std::optional<QString> &identifier() const { return m_identifier; }
    const std::optional<QString> &axDescription() const { return m_axDescription; }
    QRectF frame() const { return m_frame; }
    qint64 childCount() const { return m_childCount; }
    const std::optional<QList<AXNode>> &children() const { return m_children; }

    // The role with the title, identifier or description, whichever is first
    // present and not empty.
    QString displayLabel() const;
    std::optional<QList<AXNode>> listChildren() const { return m_children; }

    friend bool operator==(const AXNode &a, const AXNode &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_role;
    std::optional<QString> m_subrole;
    std::optional<QString> m_title;
    std::optional<QString> m_value;
    std::optional<QString> m_identifier;
    std::optional<QString> m_axDescription;
    QRectF m_frame;
    qint64 m_childCount;
    std::optional<QList<AXNode>> m_children;
};

inline size_t qHash(const AXNode &node, size_t seed = 0) noexcept
{
    return qHash(node.id(), seed);
}

// An element's value as a node keeps it: its first 100 user-perceived
// characters.
QString cutNodeValue(const QString &value);

} // namespace Probewell
