/*
 * Turns captured view trees and hit-test answers into JSON bytes and back. Encoding recurses by
 * turns: encodeViewNodes joins the texts that nodeJson makes, and nodeJson calls encodeViewNodes
 * again for the children. Decoding parses the whole text first, then nodeFrom builds each node
 * from the bottom up, its children before itself. Failure travels up as an empty optional, so one
 * bad number or key deep in a tree yields no result at all, not a partial one. The functions share
 * no state, and the key names must stay the same on both sides.
 */
#include "Probewell/ViewNode.h"

#include "Panorel/Internal/Models/OrderedJsonWriter.h"
#include "ZorvelKitCore/StrictJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace Probewell {

// Stores the values as given. Nothing here checks that the numbers are finite or that subviewCount
// matches the length of children; encoding tests the numbers later.
ViewNode::ViewNode(QString id, QString className, QRectF frame, QRectF bounds, bool isHidden, double alphaValue,
    qint64 tag, std::optional<QString> identifier, std::optional<QString> layerClassName, bool wantsLayer,
    bool autoresizesSubviews, qint64 subviewCount, std::optional<QList<ViewNode>> children)
    : m_id(std::move(id))
    , m_className(std::move(className))
    , m_frame(frame)
    , m_bounds(bounds)
    , m_isHidden(isHidden)
    , m_alphaValue(alphaValue)
    , m_tag(tag)
    , m_identifier(std::move(identifier))
    , m_layerClassName(std::move(layerClassName))
    , m_wantsLayer(wantsLayer)
    , m_autoresizesSubviews(autoresizesSubviews)
    , m_subviewCount(subviewCount)
    , m_children(std::move(children))
{
}

QString ViewNode::displayLabel() const
{
    // "App.Panel.Button" with identifier "ok" gives "Button (ok)". A name that is empty or made
    // only of dots leaves no pieces, so it is shown whole, and an empty identifier adds no
    // parentheses.
    const QStringList pieces = m_className.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    QString label = pieces.isEmpty() ? m_className : pieces.last();
    if (m_identifier && !m_identifier->isEmpty())
        label += QStringLiteral(" (%1)").arg(*m_identifier);
    return label;
}

namespace {

bool isFinite(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}

// The rectangle at (1, 2) with size 30 by 40 becomes [[1,2],[30,40]]. rectFrom expects exactly
// this nesting, so the two must change together.
QJsonArray rectJson(const QRectF &rect)
{
    return QJsonArray{QJsonArray{rect.x(), rect.y()}, QJsonArray{rect.width(), rect.height()}};
}

std::optional<QByteArray> nodeJson(const ViewNode &node)
{
    // Tests this node's own numbers only; those of its children are tested when encodeViewNodes
    // comes back here for each of them.
    if (!isFinite(node.frame()) || !isFinite(node.bounds()) || !std::isfinite(node.alphaValue()))
        return std::nullopt;
    Panorel::OrderedJsonWriter writer;
    writer.add(QStringLiteral("id"), node.id());
    writer.add(QStringLiteral("className"), node.className());
    writer.add(QStringLiteral("frame"), rectJson(node.frame()));
    writer.add(QStringLiteral("bounds"), rectJson(node.bounds()));
    writer.add(QStringLiteral("isHidden"), node.isHidden());
    writer.add(QStringLiteral("alphaValue"), node.alphaValue());
    writer.add(QStringLiteral("tag"), node.tag());
    if (node.identifier())
        writer.add(QStringLiteral("identifier"), *node.identifier());
    if (node.layerClassName())
        writer.add(QStringLiteral("layerClassName"), *node.layerClassName());
    writer.add(QStringLiteral("wantsLayer"), node.wantsLayer());
    writer.add(QStringLiteral("autoresizesSubviews"), node.autoresizesSubviews());
    writer.add(QStringLiteral("subviewCount"), node.subviewCount());
    // An absent list writes no key, while a present but empty one writes []. The decoder keeps
    // that difference, so a leaf and a node whose children were cut off stay distinct.
    if (node.children()) {
        const std::optional<QByteArray> children = encodeViewNodes(*node.children());
        if (!children)
            return std::nullopt;
        // The children are already JSON text, so they go in raw; add() with a string would make
        // them a quoted value.
        writer.addRaw(QStringLiteral("children"), *children);
    }
    return writer.finish();
}

std::optional<QRectF> rectFrom(const QJsonValue &value)
{
    // toArray() gives an empty array for a value of another kind, and the size test comes before
    // the indexing, so pair[0] and pair[1] are read only when both exist.
    const QJsonArray pair = value.toArray();
    if (!value.isArray() || pair.size() != 2 || !pair[0].isArray() || !pair[1].isArray())
        return std::nullopt;
    const QJsonArray origin = pair[0].toArray();
    const QJsonArray size = pair[1].toArray();
    if (origin.size() != 2 || size.size() != 2)
        return std::nullopt;
    for (const QJsonValue &number : {origin[0], origin[1], size[0], size[1]}) {
        if (!number.isDouble())
            return std::nullopt;
    }
    return QRectF(origin[0].toDouble(), origin[1].toDouble(), size[0].toDouble(), size[1].toDouble());
}

// An optional string: absent when the key is missing or null; a value of
// another kind fails the decoding.
bool optionalString(const QJsonObject &object, const QString &key, std::optional<QString> &out)
{
    // When the key is absent or null, out is left untouched; the callers pass an empty optional,
    // which then means "absent".
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return Zorvel::StrictJson::wholeNumber<qint64>(value.toDouble());
}

// Depth starts at 0 for a node of the outer array and grows by one with each level of children.
// Passing the limit is a failure, not a cut: the entire text is then refused.
std::optional<ViewNode> nodeFrom(const QJsonValue &value, int depth)
{
    // A reader must not recurse without bound on text from another process.
    if (!value.isObject() || depth > 1000)
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue className = object.value(QStringLiteral("className"));
    const std::optional<QRectF> frame = rectFrom(object.value(QStringLiteral("frame")));
    const std::optional<QRectF> bounds = rectFrom(object.value(QStringLiteral("bounds")));
    const QJsonValue isHidden = object.value(QStringLiteral("isHidden"));
    const QJsonValue alphaValue = object.value(QStringLiteral("alphaValue"));
    const std::optional<qint64> tag = wholeNumber(object.value(QStringLiteral("tag")));
    const QJsonValue wantsLayer = object.value(QStringLiteral("wantsLayer"));
    const QJsonValue autoresizes = object.value(QStringLiteral("autoresizesSubviews"));
    const std::optional<qint64> subviewCount = wholeNumber(object.value(QStringLiteral("subviewCount")));
    if (!id.isString() || !className.isString() || !frame || !bounds || !isHidden.isBool() || !alphaValue.isDouble()
        || !tag || !wantsLayer.isBool() || !autoresizes.isBool() || !subviewCount)
        return std::nullopt;
    std::optional<QString> identifier;
    std::optional<QString> layerClassName;
    if (!optionalString(object, QStringLiteral("identifier"), identifier)
        || !optionalString(object, QStringLiteral("layerClassName"), layerClassName))
        return std::nullopt;
    // Stays empty when the key is missing or null. An empty array gives a present, empty list
    // instead.
    std::optional<QList<ViewNode>> children;
    const QJsonValue childrenValue = object.value(QStringLiteral("children"));
    if (!childrenValue.isUndefined() && !childrenValue.isNull()) {
        if (!childrenValue.isArray())
            return std::nullopt;
        QList<ViewNode> list;
        for (const QJsonValue &child : childrenValue.toArray()) {
            std::optional<ViewNode> node = nodeFrom(child, depth + 1);
            if (!node)
                return std::nullopt;
            list.append(std::move(*node));
        }
        children = std::move(list);
    }
    // subviewCount is passed on without a comparison with the list, and the two may differ: a walk
    // that stops at its depth limit counts children that it does not list.
    return ViewNode(id.toString(), className.toString(), *frame, *bounds, isHidden.toBool(), alphaValue.toDouble(),
        *tag, identifier, layerClassName, wantsLayer.toBool(), autoresizes.toBool(), *subviewCount, children);
}

std::optional<QJsonDocument> parse(const QByteArray &json)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

} // namespace

std::optional<QByteArray> encodeViewNodes(const QList<ViewNode> &nodes)
{
    // No nodes give "[]"; two nodes give "[a,b]", with the comma set before each node but the
    // first.
    QByteArray text = "[";
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const std::optional<QByteArray> node = nodeJson(nodes[i]);
        if (!node)
            return std::nullopt;
        if (i > 0)
            text += ',';
        text += *node;
    }
    return text + ']';
}

std::optional<QByteArray> encodeHitTestResult(const HitTestResult &result)
{
    // A miss adds no key. A frame that is not finite fails the answer as a whole, even when the id
    // and class name are present.
    Panorel::OrderedJsonWriter writer;
    if (result.nodeId)
        writer.add(QStringLiteral("nodeId"), *result.nodeId);
    if (result.className)
        writer.add(QStringLiteral("className"), *result.className);
    if (result.frame) {
        if (!isFinite(*result.frame))
            return std::nullopt;
        writer.add(QStringLiteral("frame"), rectJson(*result.frame));
    }
    return writer.finish();
}

std::optional<QList<ViewNode>> decodeViewNodes(const QByteArray &json)
{
    const std::optional<QJsonDocument> document = parse(json);
    if (!document || !document->isArray())
        return std::nullopt;
    // Nodes gathered so far are dropped when a later one fails, so a caller gets either the full
    // list or nothing.
    QList<ViewNode> nodes;
    for (const QJsonValue &value : document->array()) {
        std::optional<ViewNode> node = nodeFrom(value, 0);
        if (!node)
            return std::nullopt;
        nodes.append(std::move(*node));
    }
    return nodes;
}

std::optional<HitTestResult> decodeHitTestResult(const QByteArray &json)
{
    const std::optional<QJsonDocument> document = parse(json);
    if (!document || !document->isObject())
        return std::nullopt;
    const QJsonObject object = document->object();
    // An object without any of the three keys decodes to a miss, which is a success with empty
    // fields. An empty optional from this function means that the text itself was unusable.
    HitTestResult result;
    if (!optionalString(object, QStringLiteral("nodeId"), result.nodeId)
        || !optionalString(object, QStringLiteral("className"), result.className))
        return std::nullopt;
    const QJsonValue frame = object.value(QStringLiteral("frame"));
    if (!frame.isUndefined() && !frame.isNull()) {
        result.frame = rectFrom(frame);
        if (!result.frame)
            return std::nullopt;
    }
    return result;
}

} // namespace Probewell
