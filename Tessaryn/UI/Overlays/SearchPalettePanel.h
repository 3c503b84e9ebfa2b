#pragma once

#include <QWidget>

#include <functional>

class QAbstractItemDelegate;
class QLabel;
class QPropertyAnimation;

namespace Markloom {
class AutoFocusTextField;
}

namespace Tessaryn {

class ResultListView;
class SelectableResultList;

// The content of a search palette, top to bottom: a symbol and the search field (which
// takes the focus when shown), then either a divider and the result list (at most 400
// high) or a divider and a message, or nothing further.
class SearchPalettePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumListHeight = 400;

    SearchPalettePanel(const QString &symbol, const QString &placeholder, const QString &emptyMessage,
                       QWidget *parent = nullptr);

    Markloom::AutoFocusTextField *field() const { return m_field; }
    ResultListView *list() const { return m_list; }
    QLabel *message() const { return m_message; }

    // Shows `results` with rows painted by `delegate`: the field's text is the query, Up
    // and Down move the highlighted row (kept in view), Escape asks to close, Return runs
    // `choose` and a click on a row `chooseRow`.
    void showResults(SelectableResultList *results, QAbstractItemDelegate *delegate, std::function<void()> choose,
                     std::function<void(int row)> chooseRow);
    // Shows the list when it has rows, else the message when `showsMessage`, else neither.
    void refresh(bool showsMessage);
    // Brings a row into view.
    void scrollToRow(int row);

private:
    Markloom::AutoFocusTextField *m_field;
    QWidget *m_divider;
    QWidget *m_listFrame;
    ResultListView *m_list;
    QLabel *m_message;
    QPropertyAnimation *m_scroll;
};

} // namespace Tessaryn
