// Reading (and, for the layout values, writing) the older JSON form of the window
// arrangement. Layout values are strict; windows are lenient key by key.

#include "ZorvelLayout/LayoutLegacyImport.h"

#include "ZorvelLayout/ProcessTabStore.h"

#include "ZorvelKitCore/UUIDText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace Zorvel {

using Import = LayoutLegacyImport;
using DecodingError = Import::DecodingError;

namespace {

// Like the other strict readers below, this throws on a wrong JSON type. Qt's own conversions
// would return a default instead, and a malformed layout would pass as an empty one.
QJsonObject object(const QJsonValue &value)
{
    if (!value.isObject())
        throw DecodingError("expected an object");
    return value.toObject();
}

// A key that must be there (and not null).
QJsonValue required(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Undefined means that the key is absent, null that it was written without a value; both count
    // as missing.
    if (value.isUndefined() || value.isNull())
        throw DecodingError(std::string("missing key ") + key);
    return value;
}

// A key that may be absent (or null); none then.
std::optional<QJsonValue> optional(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

QString text(const QJsonValue &value)
{
    if (!value.isString())
        throw DecodingError("expected a string");
    return value.toString();
}

double number(const QJsonValue &value)
{
    if (!value.isDouble())
        throw DecodingError("expected a number");
    return value.toDouble();
}

qint64 integer(const QJsonValue &value)
{
    // Accepts whole numbers up to 2^53 in magnitude, the range in which a double holds every
    // integer exactly. 3.0 passes, 3.5 throws. The check comes before the cast, which would be
    // undefined for a value outside qint64.
    const double n = number(value);
    if (std::trunc(n) != n || std::abs(n) > 9007199254740992.0)
        throw DecodingError("expected an integer");
    return qint64(n);
}

bool boolean(const QJsonValue &value)
{
    // The numbers 0 and 1 are not accepted as Booleans.
    if (!value.isBool())
        throw DecodingError("expected a Boolean");
    return value.toBool();
}

QUrl url(const QJsonValue &value)
{
    const std::optional<QUrl> parsed = LayoutText::url(text(value));
    if (!parsed)
        throw DecodingError("not a URL");
    return *parsed;
}

QUuid uuid(const QJsonValue &value)
{
    const std::optional<QUuid> parsed = UUIDText::parse(text(value));
    if (!parsed)
        throw DecodingError("not a UUID");
    return *parsed;
}

QJsonArray array(const QJsonValue &value)
{
    if (!value.isArray())
        throw DecodingError("expected an array");
    return value.toArray();
}

// Only an absent or null key gives an empty result. A value of the wrong type still reaches
// `read`, and its DecodingError passes through to the caller.
template <class T, class Read>
std::optional<T> optionalField(const QJsonObject &object, const char *key, Read read)
{
    if (const std::optional<QJsonValue> value = optional(object, key))
        return read(*value);
    return std::nullopt;
}

// A reader of a JSON array whose every element is read with `read`.
template <class T, class Read>
auto listOf(Read read)
{
    // Returns a function, so a list reader can be handed to optionalField() like any single-value
    // reader. `read` is captured by value and stays valid after listOf() returns. One bad element
    // throws and the whole list is lost.
    return [read](const QJsonValue &value) {
        QList<T> items;
        for (const QJsonValue &entry : array(value))
            items << read(entry);
        return items;
    };
}

// The platform's rectangle form: [[x, y], [width, height]].
std::optional<QRectF> legacyFrame(const QJsonValue &value)
{
    // Anything malformed gives no frame instead of an exception, which keeps the window readable.
    // [[10, 20], [800, 600]] becomes x 10, y 20, width 800, height 600.
    if (!value.isArray() || value.toArray().size() != 2)
        return std::nullopt;
    // toArray() on a value that is not an array gives an empty one, so the size check below covers
    // that case too.
    const QJsonArray origin = value.toArray().at(0).toArray();
    const QJsonArray size = value.toArray().at(1).toArray();
    if (origin.size() != 2 || size.size() != 2)
        return std::nullopt;
    for (const QJsonValue &n : {origin.at(0), origin.at(1), size.at(0), size.at(1)}) {
        if (!n.isDouble())
            return std::nullopt;
    }
    return QRectF(origin.at(0).toDouble(), origin.at(1).toDouble(), size.at(0).toDouble(), size.at(1).toDouble());
}

QJsonArray urlArray(const QList<QUrl> &urls)
{
    QJsonArray result;
    for (const QUrl &entry : urls)
        result.append(LayoutText::address(entry));
    return result;
}

} // namespace

// --- Rectangle, tab, pane ---

QJsonObject Import::LegacyRect::toJson() const
{
    return {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

Import::LegacyRect Import::LegacyRect::fromJson(const QJsonValue &value)
{
    const QJsonObject o = object(value);
    return {number(required(o, "x")), number(required(o, "y")), number(required(o, "width")),
            number(required(o, "height"))};
}

// Unset optionals are left out, so they read back as unset. An isPinned of false is written, which
// keeps it distinct from no value at all.
QJsonObject Import::LegacyTab::toJson() const
{
    QJsonObject o{{"id", id}, {"title", title}};
    if (url)
        o.insert("url", LayoutText::address(*url));
    if (kind)
        o.insert("kind", *kind);
    if (isPinned)
        o.insert("isPinned", *isPinned);
    if (history)
        o.insert("history", urlArray(*history));
    if (historyIndex)
        o.insert("historyIndex", *historyIndex);
    return o;
}

Import::LegacyTab Import::LegacyTab::fromJson(const QJsonValue &value)
{
    const QJsonObject o = object(value);
    LegacyTab tab;
    tab.id = text(required(o, "id"));
    tab.title = text(required(o, "title"));
    // The reader has to be qualified here, because inside this member function plain `url` names
    // the tab's own field.
    tab.url = optionalField<QUrl>(o, "url", ::Zorvel::url);
    tab.kind = optionalField<QString>(o, "kind", text);
    tab.isPinned = optionalField<bool>(o, "isPinned", boolean);
    tab.history = optionalField<QList<QUrl>>(o, "history", listOf<QUrl>(::Zorvel::url));
    tab.historyIndex = optionalField<qint64>(o, "historyIndex", integer);
    return tab;
}

QJsonObject Import::LegacyPane::toJson() const
{
    QJsonObject o{{"id", id}};
    if (frame)
        o.insert("frame", frame->toJson());
    // An empty list is written as an empty array and an unset one not at all, so fromJson()
    // restores the difference.
    if (tabs) {
        QJsonArray list;
        for (const LegacyTab &tab : *tabs)
            list.append(tab.toJson());
        o.insert("tabs", list);
    }
    if (selectedTabId)
        o.insert("selectedTabId", *selectedTabId);
    return o;
}

Import::LegacyPane Import::LegacyPane::fromJson(const QJsonValue &value)
{
    const QJsonObject o = object(value);
    LegacyPane pane;
    pane.id = text(required(o, "id"));
    pane.frame = optionalField<LegacyRect>(o, "frame", LegacyRect::fromJson);
    pane.tabs = optionalField<QList<LegacyTab>>(o, "tabs", listOf<LegacyTab>(LegacyTab::fromJson));
    pane.selectedTabId = optionalField<QString>(o, "selectedTabId", text);
    return pane;
}

// --- Nodes and splits ---

Import::LegacyNode::LegacyNode(LegacySplit split)
    : m_node(std::make_shared<const LegacySplit>(std::move(split)))
{
}

// Null when the node holds a pane. The pointer belongs to the node's shared, immutable split;
// copies of a node share that subtree instead of duplicating it.
const Import::LegacySplit *Import::LegacyNode::split() const
{
    const auto *held = std::get_if<std::shared_ptr<const LegacySplit>>(&m_node);
    return held ? held->get() : nullptr;
}

// Compares by content. The default comparison of the shared pointers would look at addresses, and
// two equal trees decoded separately would differ. A pane never equals a split.
bool operator==(const Import::LegacyNode &a, const Import::LegacyNode &b)
{
    if (a.pane() && b.pane())
        return *a.pane() == *b.pane();
    if (a.split() && b.split())
        return *a.split() == *b.split();
    return false;
}

QJsonObject Import::LegacyNode::toJson() const
{
    if (const LegacyPane *p = pane())
        return {{"type", "pane"}, {"pane", p->toJson()}};
    return {{"type", "split"}, {"split", split()->toJson()}};
}

// The type names the key that holds the content, as in {"type": "pane", "pane": {...}}.
// LegacySplit::fromJson() calls back here for both children, so an error at any depth abandons the
// whole tree.
Import::LegacyNode Import::LegacyNode::fromJson(const QJsonValue &value)
{
    const QJsonObject o = object(value);
    const QString type = text(required(o, "type"));
    if (type == QLatin1String("pane"))
        return LegacyPane::fromJson(required(o, "pane"));
    if (type == QLatin1String("split"))
        return LegacySplit::fromJson(required(o, "split"));
    throw DecodingError(("Unknown type: " + type).toStdString());
}

// Converts the tree for the engine, children before their split. The stored pane frame is not
// carried over; each pane gets a default rectangle. Missing tabs become an empty list and an unset
// isPinned becomes false, while url, kind, history and its index stay optional.
Panorel::ExternalTreeNode Import::LegacyNode::toExternal() const
{
    if (const LegacyPane *p = pane()) {
        Panorel::ExternalPaneNode converted{p->id, Panorel::PixelRect{}, {}, p->selectedTabId};
        for (const LegacyTab &tab : p->tabs.value_or(QList<LegacyTab>())) {
            converted.tabs << Panorel::ExternalTab{tab.id,      tab.title,   tab.url,         tab.kind,
                                                   tab.isPinned.value_or(false), tab.history, tab.historyIndex};
        }
        return converted;
    }
    // A node that holds no pane holds a split, so the pointer is not null at this point.
    const LegacySplit &s = *split();
    return Panorel::ExternalSplitNode(s.id, s.orientation, s.dividerPosition, s.first.toExternal(),
                                      s.second.toExternal());
}

QJsonObject Import::LegacySplit::toJson() const
{
    return {{"id", id}, {"orientation", orientation}, {"dividerPosition", dividerPosition},
            {"first", first.toJson()}, {"second", second.toJson()}};
}

Import::LegacySplit Import::LegacySplit::fromJson(const QJsonValue &value)
{
    const QJsonObject o = object(value);
    return {text(required(o, "id")), text(required(o, "orientation")), number(required(o, "dividerPosition")),
            LegacyNode::fromJson(required(o, "first")), LegacyNode::fromJson(required(o, "second"))};
}

// --- Layouts, windows, the session ---

QJsonObject Import::LegacyLayout::toJson() const
{
    QJsonObject o{{"tree", tree.toJson()}};
    if (focusedPaneId)
        o.insert("focusedPaneId", *focusedPaneId);
    return o;
}

Import::LegacyLayout Import::LegacyLayout::fromJson(const QJsonValue &value)
{
    const QJsonObject o = object(value);
    return {LegacyNode::fromJson(required(o, "tree")), optionalField<QString>(o, "focusedPaneId", text)};
}

// Only the id is indispensable: a missing or malformed one throws, and since windows are read
// through listOf(), that fails the whole session. The other keys fall back to a default or to
// nothing.
Import::LegacyWindow Import::LegacyWindow::fromJson(const QJsonValue &value)
{
    const QJsonObject o = object(value);
    LegacyWindow window;
    window.session.id = uuid(required(o, "id"));
    window.session.frame = legacyFrame(o.value("frame"));
    // False for an absent key and also for a value that is not a Boolean.
    window.session.isFullscreen = o.value("isFullscreen").toBool(false);
    window.session.activeSpaceID = UUIDText::parse(o.value("activeSpaceID").toString());
    const QJsonValue splits = o.value("splits");
    if (!splits.isObject())
        return window;
    // Every layout is read before any is kept: one bad layout drops them all.
    std::vector<std::pair<QString, LegacyLayout>> decoded;
    // Decoding goes into a separate vector, so window.layouts is still empty if a layout throws.
    // Catching the error here keeps the window with its id, frame and flags.
    try {
        const QJsonObject layouts = splits.toObject();
        for (auto it = layouts.begin(); it != layouts.end(); ++it)
            decoded.emplace_back(it.key(), LegacyLayout::fromJson(it.value()));
    } catch (const DecodingError &) {
        return window;
    }
    for (auto &[key, layout] : decoded) {
        const std::optional<QUuid> space = UUIDText::parse(key);
        if (!space)
            continue; // a key that names no workspace goes with its layout
        // Should two keys parse to the same id, the layout met first stays and the later one is
        // dropped. QJsonObject iterates in key order, so the choice does not depend on the order
        // in the file.
        const bool seen = std::any_of(window.layouts.begin(), window.layouts.end(),
                                      [&](const auto &entry) { return entry.first == *space; });
        if (!seen)
            window.layouts.emplace_back(*space, std::move(layout));
    }
    return window;
}

// Strict at the top level: text that does not parse, a root that is not an object or a missing
// "windows" key throws, and no partial session is returned.
Import::LegacySession Import::LegacySession::fromJson(const QByteArray &utf8)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(error.errorString().toStdString());
    if (!document.isObject())
        throw DecodingError("expected an object");
    const QJsonObject o = document.object();
    LegacySession session;
    session.windows = listOf<LegacyWindow>(LegacyWindow::fromJson)(required(o, "windows"));
    // May be absent, but a value that is present and not a UUID fails the whole session, unlike a
    // window's activeSpaceID, which is read leniently.
    session.lastActiveID = optionalField<QUuid>(o, "lastActiveID", uuid);
    return session;
}

} // namespace Zorvel
