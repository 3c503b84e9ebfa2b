#pragma once

#include "Markloom/BasePlugin.h"

namespace Markloom {

// A selection in the page's document positions: where it starts and how long it is.
struct SelectionRange {
    qint64 location = 0;
    qint64 length = 0;
    friend bool operator==(const SelectionRange &, const SelectionRange &) = default;
};

// What the page last reported about its selection ("selectionChange"): the range, the
// caret and the type and level of the block holding it. The values change only
// through those reports (nothing resets them on reload) and announce only real
// changes; a report that does not decode changes nothing.
class SelectionPlugin : public BasePlugin {
    Q_OBJECT
    Q_PROPERTY(qint64 cursorPosition READ cursorPosition NOTIFY cursorPositionChanged)
    Q_PROPERTY(QString currentBlockType READ currentBlockType NOTIFY currentBlockTypeChanged)
    Q_PROPERTY(int currentBlockLevel READ currentBlockLevel NOTIFY currentBlockLevelChanged)
public:
    // The fields of "selectionChange" this plugin reads; other plugins read others.
    struct SelectionChanged {
        static constexpr char type[] = "selectionChange";
        struct BlockType {
            QString type;
            int level = 0;
        };
        qint64 from = 0;
        qint64 to = 0;
        BlockType blockType;

        static SelectionChanged decode(const Decoder &decoder);
    };

    explicit SelectionPlugin(QObject *parent = nullptr);

    SelectionRange selectedRange() const { return m_selectedRange; }
    qint64 cursorPosition() const { return m_cursorPosition; }
    QString currentBlockType() const { return m_currentBlockType; }
    int currentBlockLevel() const { return m_currentBlockLevel; }

    void setSelectedRange(SelectionRange range);
    void setCursorPosition(qint64 position);
    void setCurrentBlockType(const QString &type);
    void setCurrentBlockLevel(int level);

signals:
    void selectedRangeChanged();
    void cursorPositionChanged();
    void currentBlockTypeChanged();
    void currentBlockLevelChanged();

protected:
    void registerJSEventSubscriptions() override;

private:
    void handleSelectionChanged(const SelectionChanged &event);

    SelectionRange m_selectedRange;
    qint64 m_cursorPosition = 0;
    QString m_currentBlockType = QStringLiteral("paragraph");
    int m_currentBlockLevel = 0;
};

} // namespace Markloom
