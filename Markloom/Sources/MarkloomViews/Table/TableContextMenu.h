#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QMenu;
class QObject;
class QWidgetAction;

namespace Markloom {

// The table palette at the top of the editor's context menu: four labelled rows of
// icon buttons (alignment, row, column, whole table). Each button carries its
// command as its identifier (object name) and reports clicks to one action, so the
// palette knows nothing of the page.
class TableContextMenu {
    Q_DECLARE_TR_FUNCTIONS(TableContextMenu)
public:
    struct ButtonInfo {
        QString symbol;
        QString action; // the command identifier
        QString label;  // tooltip and accessible name
        bool active = false;
        std::optional<QColor> tint;
        friend bool operator==(const ButtonInfo &, const ButtonInfo &) = default;
    };
    struct Row {
        QString label;
        QList<ButtonInfo> buttons;
        friend bool operator==(const Row &, const Row &) = default;
    };
    struct Metrics {
        int titleWidth = 0;
        int buttonsStart = 0;
        int rowWidth = 0;
        int rowHeight = 36;
        friend bool operator==(const Metrics &, const Metrics &) = default;
    };
    // Called with the clicked button.
    using Action = std::function<void(QObject *sender)>;

    static constexpr int minimumTitleWidth = 52;
    static constexpr int buttonStride = 34;
    static constexpr int buttonSide = 32;

    // The palette for a column alignment; only an exact "left", "center" or "right"
    // makes its button active.
    static QList<Row> rows(const QString &alignment);
    // The column of row titles is as wide as the widest title, at least 52 pixels;
    // every row has room for three buttons.
    static Metrics metrics(const QList<qreal> &titleWidths);

    // The four palette rows as menu entries, owned by `owner`.
    static QList<QWidgetAction *> paletteItems(const QString &alignment, const Action &action, QObject *owner);
    // Puts the palette at the top of the menu: the rows with separators between them
    // and one separator before the menu's earlier entries.
    static void insertPaletteItems(QMenu *menu, const QString &alignment, const Action &action);
};

} // namespace Markloom
