/*
 * Keeps the selection values in step with the page's "selectionChange" events. Each event is
 * decoded whole into a local value, then handed to four setters that each store and signal only a
 * value that differs.
 */
#include "Markloom/Selection/SelectionPlugin.h"

namespace Markloom {

SelectionPlugin::SelectionChanged SelectionPlugin::SelectionChanged::decode(const Decoder &decoder)
{
    const KeyedContainer container = decoder.container();
    SelectionChanged event;
    event.from = container.decode<qint64>(QStringLiteral("from"));
    event.to = container.decode<qint64>(QStringLiteral("to"));
    // The block's type and level sit one level down, in the "blockType" object.
    const KeyedContainer block = container.nestedContainer(QStringLiteral("blockType"));
    event.blockType.type = block.decode<QString>(QStringLiteral("type"));
    event.blockType.level = block.decode<int>(QStringLiteral("level"));
    return event;
}

SelectionPlugin::SelectionPlugin(QObject *parent)
    : BasePlugin(parent)
{
}

void SelectionPlugin::setSelectedRange(SelectionRange range)
{
    // Compares start and length, so extending a selection from 5–9 to 5–12 signals here while the
    // cursor position, still 5, stays quiet.
    if (range == m_selectedRange)
        return;
    m_selectedRange = range;
    emit selectedRangeChanged();
}

void SelectionPlugin::setCursorPosition(qint64 position)
{
    if (position == m_cursorPosition)
        return;
    m_cursorPosition = position;
    emit cursorPositionChanged();
}

void SelectionPlugin::setCurrentBlockType(const QString &type)
{
    if (type == m_currentBlockType)
        return;
    m_currentBlockType = type;
    emit currentBlockTypeChanged();
}

void SelectionPlugin::setCurrentBlockLevel(int level)
{
    if (level == m_currentBlockLevel)
        return;
    m_currentBlockLevel = level;
    emit currentBlockLevelChanged();
}

void SelectionPlugin::registerJSEventSubscriptions()
{
    onJSEvent<SelectionChanged>([this](const SelectionChanged &event) { handleSelectionChanged(event); });
}

void SelectionPlugin::handleSelectionChanged(const SelectionChanged &event)
{
    // The page sends two ends, the range keeps a length: 5 to 9 becomes location 5, length 4, and
    // a bare caret has length 0. The setters signal one by one, so a slot called directly from
    // this first signal still reads the previous cursor and block.
    setSelectedRange({event.from, event.to - event.from});
    setCursorPosition(event.from);
    setCurrentBlockType(event.blockType.type);
    setCurrentBlockLevel(event.blockType.level);
}

} // namespace Markloom
