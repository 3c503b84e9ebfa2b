#pragma once

#include "Markloom/BasePlugin.h"

#include <optional>

namespace Markloom {

// Native editing of the page's Markdown tables. It follows whether the pointer and
// the caret are inside a table and the alignment of the column under each, and turns
// the table palette's commands (TablePalettePlugin) into page calls. The page decides which
// row or column a command applies to. Observed values announce only real changes.
class TablePlugin : public BasePlugin {
    Q_OBJECT
    Q_PROPERTY(bool mouseInTable READ mouseInTable NOTIFY mouseInTableChanged)
    Q_PROPERTY(QString mouseCurrentColumnAlignment READ mouseCurrentColumnAlignment NOTIFY mouseCurrentColumnAlignmentChanged)
    Q_PROPERTY(bool caretInTable READ caretInTable NOTIFY caretInTableChanged)
    Q_PROPERTY(QString caretCurrentColumnAlignment READ caretCurrentColumnAlignment NOTIFY caretCurrentColumnAlignmentChanged)
public:
    // The table fields of "selectionChange"; other plugins read the others.
    struct SelectionChanged {
        static constexpr char type[] = "selectionChange";
        bool inTable = false;
        std::optional<QString> tableAlignment;
        static SelectionChanged decode(const Decoder &decoder);
    };
    struct TableHover {
        static constexpr char type[] = "tableHover";
        bool inTable = false;
        std::optional<QString> alignment;
        static TableHover decode(const Decoder &decoder);
    };

    explicit TablePlugin(QObject *parent = nullptr);

    bool mouseInTable() const { return m_mouseInTable; }
    QString mouseCurrentColumnAlignment() const { return m_mouseCurrentColumnAlignment; }
    bool caretInTable() const { return m_caretInTable; }
    QString caretCurrentColumnAlignment() const { return m_caretCurrentColumnAlignment; }

    void addRowBefore();
    void addRowAfter();
    void addColBefore();
    void addColAfter();
    void deleteRow();
    void deleteCol();
    void deleteTable();
    // Shows `alignment` as the current one at once (even without a page), then asks
    // the page to align the column.
    void setAlign(const QString &alignment);

    // Carries out a palette command by its identifier ("addRowBefore", …,
    // "alignLeft", …); an unknown identifier does nothing.
    void perform(const QString &identifier);

signals:
    void mouseInTableChanged();
    void mouseCurrentColumnAlignmentChanged();
    void caretInTableChanged();
    void caretCurrentColumnAlignmentChanged();

protected:
    void registerJSEventSubscriptions() override;

private:
    void send(const QString &method);
    void setMouseInTable(bool inTable);
    void setMouseCurrentColumnAlignment(const QString &alignment);
    void setCaretInTable(bool inTable);
    void setCaretCurrentColumnAlignment(const QString &alignment);

    bool m_mouseInTable = false;
    QString m_mouseCurrentColumnAlignment = QStringLiteral("left");
    bool m_caretInTable = false;
    QString m_caretCurrentColumnAlignment = QStringLiteral("left");
};

} // namespace Markloom
