/*
 * Holds the table state twice, once for the mouse and once for the caret, and sends table commands
 * to the page. Page events are decoded into SelectionChanged or TableHover and handed to the
 * setters, which signal real changes only. Commands travel the other way over the bridge. Row,
 * column and delete commands leave the state to the page's next event, while setAlign() updates it
 * at once.
 */
#include "Markloom/Table/TablePlugin.h"

#include <QHash>

namespace Markloom {

TablePlugin::SelectionChanged TablePlugin::SelectionChanged::decode(const Decoder &decoder)
{
    // The alignment is optional: an event without it still decodes, and the handler then keeps the
    // previous alignment.
    const KeyedContainer container = decoder.container();
    return {container.decode<bool>(QStringLiteral("inTable")),
            container.decodeIfPresent<QString>(QStringLiteral("tableAlignment"))};
}

TablePlugin::TableHover TablePlugin::TableHover::decode(const Decoder &decoder)
{
    // The key here is "alignment", where the selection event uses "tableAlignment". A mismatch
    // would go unnoticed, because a missing key just means no alignment.
    const KeyedContainer container = decoder.container();
    return {container.decode<bool>(QStringLiteral("inTable")),
            container.decodeIfPresent<QString>(QStringLiteral("alignment"))};
}

TablePlugin::TablePlugin(QObject *parent)
    : BasePlugin(parent)
{
}

void TablePlugin::setMouseInTable(bool inTable)
{
    // Repeated reports of the same value end here without a signal; the other three setters follow
    // the same rule.
    if (inTable == m_mouseInTable)
        return;
    // Stored before the signal, so that a slot reading the property back sees the new value.
    m_mouseInTable = inTable;
    emit mouseInTableChanged();
}

void TablePlugin::setMouseCurrentColumnAlignment(const QString &alignment)
{
    if (alignment == m_mouseCurrentColumnAlignment)
        return;
    m_mouseCurrentColumnAlignment = alignment;
    emit mouseCurrentColumnAlignmentChanged();
}

void TablePlugin::setCaretInTable(bool inTable)
{
    if (inTable == m_caretInTable)
        return;
    m_caretInTable = inTable;
    emit caretInTableChanged();
}

void TablePlugin::setCaretCurrentColumnAlignment(const QString &alignment)
{
    if (alignment == m_caretCurrentColumnAlignment)
        return;
    m_caretCurrentColumnAlignment = alignment;
    emit caretCurrentColumnAlignmentChanged();
}

void TablePlugin::send(const QString &method)
{
    // Without a bridge the command is dropped, not kept for later.
    if (WebViewBridge *bridge = this->bridge())
        bridge->call(method, {});
}

// These commands share one signature without parameters, which lets perform() keep them in a
// single table of member pointers.
void TablePlugin::addRowBefore() { send(QStringLiteral("tableAddRowBefore")); }
void TablePlugin::addRowAfter() { send(QStringLiteral("tableAddRowAfter")); }
void TablePlugin::addColBefore() { send(QStringLiteral("tableAddColBefore")); }
void TablePlugin::addColAfter() { send(QStringLiteral("tableAddColAfter")); }
void TablePlugin::deleteRow() { send(QStringLiteral("tableDeleteRow")); }
void TablePlugin::deleteCol() { send(QStringLiteral("tableDeleteCol")); }
void TablePlugin::deleteTable() { send(QStringLiteral("tableDeleteTable")); }

void TablePlugin::setAlign(const QString &alignment)
{
    // A palette opened before the page reports again already shows the new alignment.
    setMouseCurrentColumnAlignment(alignment);
    // Both copies are set because the command does not tell whether it was meant for the hovered
    // or the caret's column.
    setCaretCurrentColumnAlignment(alignment);
    // The state above has changed even when there is no bridge and the page is not told.
    if (WebViewBridge *bridge = this->bridge())
        bridge->call(QStringLiteral("tableSetAlign"), {alignment});
}

void TablePlugin::perform(const QString &identifier)
{
    // The identifiers lack the prefix of the page's method names: "addRowBefore" runs
    // addRowBefore(), which sends "tableAddRowBefore".
    static const QHash<QString, void (TablePlugin::*)()> commands{
        {QStringLiteral("addRowBefore"), &TablePlugin::addRowBefore},
        {QStringLiteral("addRowAfter"), &TablePlugin::addRowAfter},
        {QStringLiteral("addColBefore"), &TablePlugin::addColBefore},
        {QStringLiteral("addColAfter"), &TablePlugin::addColAfter},
        {QStringLiteral("deleteRow"), &TablePlugin::deleteRow},
        {QStringLiteral("deleteCol"), &TablePlugin::deleteCol},
        {QStringLiteral("deleteTable"), &TablePlugin::deleteTable},
    };
    static const QHash<QString, QString> alignments{
        {QStringLiteral("alignLeft"), QStringLiteral("left")},
        {QStringLiteral("alignCenter"), QStringLiteral("center")},
        {QStringLiteral("alignRight"), QStringLiteral("right")},
    };
    // The two tables share no identifier, so the order of the lookups does not matter.
    // "alignCenter" misses the first, is found in the second and calls setAlign("center"); an
    // unknown identifier does nothing.
    if (const auto command = commands.find(identifier); command != commands.end())
        (this->*command.value())();
    else if (const auto alignment = alignments.find(identifier); alignment != alignments.end())
        setAlign(alignment.value());
}

void TablePlugin::registerJSEventSubscriptions()
{
    // Leaving a table need not clear the alignment: after "right", an event with inTable false and
    // no alignment clears the flag but keeps "right". The alignment therefore has to be read
    // together with the flag.
    onJSEvent<SelectionChanged>([this](const SelectionChanged &event) {
        setCaretInTable(event.inTable);
        if (event.tableAlignment)
            setCaretCurrentColumnAlignment(*event.tableAlignment);
    });
    onJSEvent<TableHover>([this](const TableHover &event) {
        setMouseInTable(event.inTable);
        if (event.alignment)
            setMouseCurrentColumnAlignment(*event.alignment);
    });
}

} // namespace Markloom
