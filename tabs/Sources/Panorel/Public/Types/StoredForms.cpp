/*
 * Writes and reads the JSON of rectangles, stored tabs, the pane and split tree, and layout
 * snapshots. Writing works from the inside out: each nested value is encoded first, and its error
 * ends the whole encoding. Reading gives each object its own FieldReader, reads the keys in turn
 * and checks for an error before returning; a nested failure is copied into the outer reader and
 * so climbs to the root. Splits and tree nodes call each other, so the recursion goes as deep as
 * the tree. Half-filled values may exist during a read, but they are dropped when the reader has
 * failed.
 */
#include "Panorel/Public/Types/ExternalTree.h"
#include "Panorel/Public/Types/LayoutSnapshot.h"
#include "Panorel/Public/Types/PixelRect.h"

#include "Panorel/Public/Types/JsonFields.h"

#include <QJsonArray>

namespace Panorel {

namespace {

// Shared by the writers of rectangles, splits and snapshots, so that a refused number reads the
// same everywhere and only the key differs.
CodingError nonFinite(const QString &key)
{
    return CodingError::invalidValue(key, QStringLiteral("Unable to encode a non-finite number directly in JSON."));
}

// Reads a nested object with the given decoder, recording a failure in the reader.
template<typename T>
std::optional<T> readNested(Json::FieldReader &reader, const QJsonObject &object)
{
    // The nested decoder uses a reader of its own, so the error names the inner key: a frame with
    // a missing width reports "width", not "frame".
    auto result = T::fromJson(object);
    if (!result) {
        reader.fail(result.error());
        return std::nullopt;
    }
    // value() returns a reference to the stored value, so without the move the whole nested value
    // would be copied.
    return std::move(result.value());
}

// Takes the list whole or not at all: ["a", null] fails with value not found and does not yield
// "a". Errors carry the key of the array, not the index of the element. An empty array gives an
// empty list.
std::optional<QList<QString>> readStringArray(Json::FieldReader &reader, const QJsonArray &array, const QString &key)
{
    QList<QString> strings;
    for (const QJsonValue &value : array) {
        if (value.isNull()) {
            reader.fail(CodingError::valueNotFound(key));
            return std::nullopt;
        }
        if (!value.isString()) {
            reader.fail(CodingError::typeMismatch(key, Json::typeName<QString>(), value));
            return std::nullopt;
        }
        strings.append(value.toString());
    }
    return strings;
}

} // namespace


CodingResult<QJsonObject> PixelRect::toJson() const
{
    // The order of this table decides which field is reported: if both x and height are infinite,
    // the error names x.
    const std::pair<const char *, double> fields[] = {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
    QJsonObject object;
    for (const auto &[key, value] : fields) {
        if (!Json::isFinite(value))
            return nonFinite(QString::fromLatin1(key));
        object.insert(QString::fromLatin1(key), value);
    }
    return object;
}

// After a failed read the remaining fields become 0, which would look like a real rectangle; the
// check before the return keeps that from getting out. Zero and negative sizes are accepted.
CodingResult<PixelRect> PixelRect::fromJson(const QJsonObject &object)
{
    Json::FieldReader reader(object);
    PixelRect rect;
    rect.x = reader.requiredDouble(QStringLiteral("x"));
    rect.y = reader.requiredDouble(QStringLiteral("y"));
    rect.width = reader.requiredDouble(QStringLiteral("width"));
    rect.height = reader.requiredDouble(QStringLiteral("height"));
    if (reader.failed())
        return reader.error();
    return rect;
}


// Has no failure path, since none of its fields is a floating-point number; it returns a
// CodingResult so that callers treat it like the other writers.
CodingResult<QJsonObject> ExternalTab::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), id}, {QStringLiteral("title"), title},
                       {QStringLiteral("isPinned"), isPinned}};
    // Absent optionals are left out instead of written as null. The reader takes both as absent.
    if (url)
        object.insert(QStringLiteral("url"), Json::urlText(*url));
    if (kind)
        object.insert(QStringLiteral("kind"), *kind);
    // An empty history is written as [] and reads back as an empty list, which stays distinct from
    // no history at all.
    if (history) {
        QJsonArray entries;
        for (const QUrl &entry : *history)
            entries.append(Json::urlText(entry));
        object.insert(QStringLiteral("history"), entries);
    }
    // JSON numbers go through a double, exact for whole numbers up to 2^53 in size, which is also
    // the limit optionalInteger accepts when reading.
    if (historyIndex)
        object.insert(QStringLiteral("historyIndex"), static_cast<double>(*historyIndex));
    return object;
}

CodingResult<ExternalTab> ExternalTab::fromJson(const QJsonObject &object)
{
    Json::FieldReader reader(object);
    ExternalTab tab;
    tab.id = reader.requiredString(QStringLiteral("id"));
    tab.title = reader.requiredString(QStringLiteral("title"));
    tab.url = reader.optionalUrl(QStringLiteral("url"));
    tab.kind = reader.optionalString(QStringLiteral("kind"));
    // The default covers only a missing or null key. A value of the wrong kind, such as 1, also
    // becomes false here, but the reader holds the mismatch and the tab is refused below.
    tab.isPinned = reader.optionalBool(QStringLiteral("isPinned")).value_or(false);
    // The reader checks only that this is an array, so each entry gets the same tests here as a
    // single required URL would: null, wrong kind, unreadable text. One bad entry refuses the
    // whole tab.
    if (const auto entries = reader.optionalArray(QStringLiteral("history"))) {
        QList<QUrl> urls;
        for (const QJsonValue &value : *entries) {
            if (value.isNull()) {
                reader.fail(CodingError::valueNotFound(QStringLiteral("history")));
                break;
            }
            if (!value.isString()) {
                reader.fail(CodingError::typeMismatch(QStringLiteral("history"), Json::typeName<QString>(), value));
                break;
            }
            const auto url = Json::urlFromText(value.toString());
            if (!url) {
                reader.fail(CodingError::dataCorrupted(QStringLiteral("history"), QStringLiteral("Invalid URL string.")));
                break;
            }
            urls.append(*url);
        }
        // After a break this list is cut short, which does no harm because the failed reader
        // discards the tab.
        tab.history = urls;
    }
    tab.historyIndex = reader.optionalInteger(QStringLiteral("historyIndex"));
    if (reader.failed())
        return reader.error();
    return tab;
}


CodingResult<QJsonObject> ExternalPaneNode::toJson() const
{
    // The frame is the only part of a pane that holds floating-point numbers, so a non-finite one
    // is found before any tab is encoded.
    const auto frameObject = frame.toJson();
    if (!frameObject)
        return frameObject.error();
    QJsonArray tabArray;
    for (const ExternalTab &tab : tabs) {
        const auto tabObject = tab.toJson();
        if (!tabObject)
            return tabObject.error();
        tabArray.append(tabObject.value());
    }
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("frame"), frameObject.value()},
                       {QStringLiteral("tabs"), tabArray}};
    if (selectedTabId)
        object.insert(QStringLiteral("selectedTabId"), *selectedTabId);
    return object;
}

CodingResult<ExternalPaneNode> ExternalPaneNode::fromJson(const QJsonObject &object)
{
    Json::FieldReader reader(object);
    ExternalPaneNode pane;
    pane.id = reader.requiredString(QStringLiteral("id"));
    const QJsonObject frameObject = reader.requiredObject(QStringLiteral("frame"));
    // After a failure frameObject is just an empty placeholder. Decoding it would only raise a
    // second error, which the reader would ignore.
    if (!reader.failed()) {
        if (const auto frame = readNested<PixelRect>(reader, frameObject))
            pane.frame = *frame;
    }
    const QJsonArray tabArray = reader.requiredArray(QStringLiteral("tabs"));
    for (const QJsonValue &value : tabArray) {
        // An earlier failure already leaves tabArray empty, so this test matters for a tab that
        // failed in the previous round: it stops the loop from decoding the rest.
        if (reader.failed())
            break;
        if (!value.isObject()) {
            reader.fail(CodingError::typeMismatch(QStringLiteral("tabs"), Json::dictionaryTypeName(), value));
            break;
        }
        if (const auto tab = readNested<ExternalTab>(reader, value.toObject()))
            pane.tabs.append(*tab);
    }
    // Taken as read, without comparing it with the tabs above, so code that looks up the selected
    // tab has to allow for no match.
    pane.selectedTabId = reader.optionalString(QStringLiteral("selectedTabId"));
    if (reader.failed())
        return reader.error();
    return pane;
}


// Defined here because make_shared needs the complete ExternalTreeNode, which the header declares
// only after this type. Copies of a split share the two children, which works because they are
// const. A split that has been moved from holds null pointers, so first() and second() must not be
// called on it.
ExternalSplitNode::ExternalSplitNode(QString id, QString orientation, double dividerPosition, ExternalTreeNode first,
                                     ExternalTreeNode second)
    : id(std::move(id)),
      orientation(std::move(orientation)),
      dividerPosition(dividerPosition),
      m_first(std::make_shared<const ExternalTreeNode>(std::move(first))),
      m_second(std::make_shared<const ExternalTreeNode>(std::move(second)))
{
}

bool operator==(const ExternalSplitNode &a, const ExternalSplitNode &b)
{
    // Compares the children by value, down the whole tree. A defaulted comparison would compare
    // the pointers, and two equal trees decoded separately would then differ. The plain fields
    // come first, so most differences are found without descending.
    return a.id == b.id && a.orientation == b.orientation && a.dividerPosition == b.dividerPosition
        && a.first() == b.first() && a.second() == b.second();
}

// Encodes depth first, the first child before the second, so with faults in both subtrees the
// error comes from the first. The split's own divider is tested before either.
CodingResult<QJsonObject> ExternalSplitNode::toJson() const
{
    if (!Json::isFinite(dividerPosition))
        return nonFinite(QStringLiteral("dividerPosition"));
    const auto firstObject = first().toJson();
    if (!firstObject)
        return firstObject.error();
    const auto secondObject = second().toJson();
    if (!secondObject)
        return secondObject.error();
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("orientation"), orientation},
                       {QStringLiteral("dividerPosition"), dividerPosition},
                       {QStringLiteral("first"), firstObject.value()},
                       {QStringLiteral("second"), secondObject.value()}};
}

CodingResult<ExternalSplitNode> ExternalSplitNode::fromJson(const QJsonObject &object)
{
    Json::FieldReader reader(object);
    const QString id = reader.requiredString(QStringLiteral("id"));
    // Any text is kept as it stands, and the divider position may be any number; neither is
    // checked against a range or the known orientation names here.
    const QString orientation = reader.requiredString(QStringLiteral("orientation"));
    const double dividerPosition = reader.requiredDouble(QStringLiteral("dividerPosition"));
    const QJsonObject firstObject = reader.requiredObject(QStringLiteral("first"));
    // An optional is needed because ExternalTreeNode has no default constructor: a tree node is
    // always a pane or a split, never empty.
    std::optional<ExternalTreeNode> first;
    if (!reader.failed())
        first = readNested<ExternalTreeNode>(reader, firstObject);
    const QJsonObject secondObject = reader.requiredObject(QStringLiteral("second"));
    std::optional<ExternalTreeNode> second;
    // A failure in the first subtree skips the second entirely, however large it is.
    if (!reader.failed())
        second = readNested<ExternalTreeNode>(reader, secondObject);
    if (reader.failed())
        return reader.error();
    // Both optionals hold a value at this point: readNested returns none only after recording an
    // error, and the check above has ruled that out.
    return ExternalSplitNode(id, orientation, dividerPosition, std::move(*first), std::move(*second));
}


// The tag and the payload's key are the same word, and the reader relies on that pairing; a new
// kind of node needs a branch in both methods.
CodingResult<QJsonObject> ExternalTreeNode::toJson() const
{
    if (isPane()) {
        const auto payload = pane().toJson();
        if (!payload)
            return payload.error();
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("pane")}, {QStringLiteral("pane"), payload.value()}};
    }
    const auto payload = split().toJson();
    if (!payload)
        return payload.error();
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("split")}, {QStringLiteral("split"), payload.value()}};
}

CodingResult<ExternalTreeNode> ExternalTreeNode::fromJson(const QJsonObject &object)
{
    Json::FieldReader reader(object);
    const QString type = reader.requiredString(QStringLiteral("type"));
    // Must return before the tag is compared: a failed read gives an empty type, which would fall
    // through to the unknown type error and hide the real cause.
    if (reader.failed())
        return reader.error();
    // Only the payload named by the tag is read. An object tagged "pane" that also has a "split"
    // key decodes as a pane, and the other key is ignored.
    if (type == QLatin1String("pane")) {
        const QJsonObject payload = reader.requiredObject(QStringLiteral("pane"));
        if (reader.failed())
            return reader.error();
        auto pane = ExternalPaneNode::fromJson(payload);
        if (!pane)
            return pane.error();
        return ExternalTreeNode(std::move(pane.value()));
    }
    if (type == QLatin1String("split")) {
        const QJsonObject payload = reader.requiredObject(QStringLiteral("split"));
        if (reader.failed())
            return reader.error();
        auto split = ExternalSplitNode::fromJson(payload);
        if (!split)
            return split.error();
        return ExternalTreeNode(std::move(split.value()));
    }
    // Tags match exactly, so "Pane" ends here as well.
    return CodingError::dataCorrupted(QStringLiteral("type"), QStringLiteral("Unknown type: ") + type);
}


CodingResult<QJsonObject> PaneGeometry::toJson() const
{
    const auto frameObject = frame.toJson();
    if (!frameObject)
        return frameObject.error();
    QJsonObject object{{QStringLiteral("paneId"), paneId},
                       {QStringLiteral("frame"), frameObject.value()},
                       {QStringLiteral("tabIds"), QJsonArray::fromStringList(tabIds)}};
    if (selectedTabId)
        object.insert(QStringLiteral("selectedTabId"), *selectedTabId);
    return object;
}

CodingResult<PaneGeometry> PaneGeometry::fromJson(const QJsonObject &object)
{
    Json::FieldReader reader(object);
    PaneGeometry geometry;
    geometry.paneId = reader.requiredString(QStringLiteral("paneId"));
    const QJsonObject frameObject = reader.requiredObject(QStringLiteral("frame"));
    if (!reader.failed()) {
        if (const auto frame = readNested<PixelRect>(reader, frameObject))
            geometry.frame = *frame;
    }
    geometry.selectedTabId = reader.optionalString(QStringLiteral("selectedTabId"));
    // A pane without tabs must still have the key with an empty array; a missing key fails the
    // whole geometry. The selected id is not compared with this list.
    const QJsonArray ids = reader.requiredArray(QStringLiteral("tabIds"));
    if (!reader.failed()) {
        if (const auto strings = readStringArray(reader, ids, QStringLiteral("tabIds")))
            geometry.tabIds = *strings;
    }
    if (reader.failed())
        return reader.error();
    return geometry;
}


CodingResult<QJsonObject> LayoutSnapshot::toJson() const
{
    const auto frameObject = containerFrame.toJson();
    if (!frameObject)
        return frameObject.error();
    // Tested before the panes, so a bad timestamp is reported without encoding any of them.
    if (!Json::isFinite(timestamp))
        return nonFinite(QStringLiteral("timestamp"));
    QJsonArray paneArray;
    for (const PaneGeometry &pane : panes) {
        const auto paneObject = pane.toJson();
        if (!paneObject)
            return paneObject.error();
        // Panes keep their list order, and equality of snapshots depends on it.
        paneArray.append(paneObject.value());
    }
    QJsonObject object{{QStringLiteral("containerFrame"), frameObject.value()},
                       {QStringLiteral("panes"), paneArray},
                       {QStringLiteral("timestamp"), timestamp}};
    if (focusedPaneId)
        object.insert(QStringLiteral("focusedPaneId"), *focusedPaneId);
    return object;
}

CodingResult<LayoutSnapshot> LayoutSnapshot::fromJson(const QJsonObject &object)
{
    Json::FieldReader reader(object);
    LayoutSnapshot snapshot;
    const QJsonObject frameObject = reader.requiredObject(QStringLiteral("containerFrame"));
    if (!reader.failed()) {
        if (const auto frame = readNested<PixelRect>(reader, frameObject))
            snapshot.containerFrame = *frame;
    }
    const QJsonArray paneArray = reader.requiredArray(QStringLiteral("panes"));
    for (const QJsonValue &value : paneArray) {
        // Stops after a pane that failed in the previous round; the panes read so far are dropped
        // with the snapshot.
        if (reader.failed())
            break;
        if (!value.isObject()) {
            reader.fail(CodingError::typeMismatch(QStringLiteral("panes"), Json::dictionaryTypeName(), value));
            break;
        }
        if (const auto pane = readNested<PaneGeometry>(reader, value.toObject()))
            snapshot.panes.append(*pane);
    }
    snapshot.focusedPaneId = reader.optionalString(QStringLiteral("focusedPaneId"));
    // Read last, so if a pane and the timestamp are both faulty, the pane's error is the one
    // returned.
    snapshot.timestamp = reader.requiredDouble(QStringLiteral("timestamp"));
    if (reader.failed())
        return reader.error();
    return snapshot;
}

} // namespace Panorel
