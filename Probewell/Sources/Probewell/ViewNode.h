#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QJsonValue;

namespace Probewell {

// One captured view (a widget) at the moment of a capture. Frames are in
// bottom-left screen coordinates; bounds in the view's own coordinates.
// Equality and hashing look at `id` alone, so two captures of the same path
// compare equal. The view is also a tree-list item (identity `id`).
class ViewNode {
public:
    ViewNode(QString id, QString className, QRectF frame, QRectF bounds, bool isHidden, double alphaValue,
        qint64 tag, std::optional<QString> identifier, std::optional<QString> layerClassName, bool wantsLayer,
        bool autoresizesSubviews, qint64 subviewCount, std::optional<QList<ViewNode>> children);

    const QString &id() const { return m_id; }
    const QString &className() const { return m_className; }
    QRectF frame() const { return m_frame; }
    QRectF bounds() const { return m_bounds; }
    bool isHidden() const { return m_isHidden; }
    double alphaValue() const { return m_alphaValue; }
    qint64 tag() const { return m_tag; }
    const std::optional<QString> &identifier() const { return m_identifier; }
    const std::optional<QString> &layerClassName() const { return m_layerClassName; }
    bool wantsLayer() const { return m_wantsLayer; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    qint64 subviewCount() const { return m_subviewCount; }
    const std::optional<QList<ViewNode>> &children() const { return m_children; }

    // The class name's last dotted piece, with the identifier in parentheses.
    QString displayLabel() const;
    std::optional<QList<ViewNode>> listChildren() const { return m_children; }

    friend bool operator==(const ViewNode &a, const ViewNode &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_className;
    QRectF m_frame;
    QRectF m_bounds;
    bool m_isHidden;
    double m_alphaValue;
    qint64 m_tag;
    std::optional<QString> m_identifier;
    std::optional<QString> m_layerClassName;
    bool m_wantsLayer;
    bool m_autoresizesSubviews;
    qint64 m_subviewCount;
    std::optional<QList<ViewNode>> m_children;
};

inline size_t qHash(const ViewNode &node, size_t seed = 0) noexcept
{
    return qHash(node.id(), seed);
}

// The answer to a hit test; a miss has all three fields absent.
struct HitTestResult {
    std::optional<QString> nodeId;
    std::optional<QString> className;
    std::optional<QRectF> frame;
};

// The wire form: compact JSON with keys in field order, absent fields left
// out, rectangles as [[x, y], [width, height]]. Encoding gives nothing when a
// number is not finite (JSON has no form for it).
std::optional<QByteArray> encodeViewNodes(const QList<ViewNode> &nodes);
std::optional<QByteArray> encodeHitTestResult(const HitTestResult &result);

// Strict decoding: a required key missing or of the wrong kind fails the whole
// text; a missing optional key and null read alike.
std::optional<QList<ViewNode>> decodeViewNodes(const QByteArray &json);
std::optional<HitTestResult> decodeHitTestResult(const QByteArray &json);

} // namespace Probewell
