#pragma once

#include "Core/Editor/LinkPopover/LinkTargetPicker.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace Tessaryn {

class LinkTargetRows;
class ResultListView;

// The file search under the link popover's target: compact result rows (at most 280
// high), or "No matching files" / "Type to search files" while there are none. A click
// on a row is announced as picked; the selection follows the target field's arrow keys.
class LinkTargetPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumListHeight = 280;

    // `query` answers the text being searched for, read at each refresh.
    LinkTargetPanel(LinkTargetPicker &picker, std::function<QString()> query, QWidget *parent = nullptr);

    ResultListView *list() const { return m_list; }
    QLabel *message() const { return m_message; }
    // Follows the query (the message names an empty one).
    void refresh();

signals:
    void picked(qint64 row);

private:
    QPointer<LinkTargetPicker> m_picker;
    std::function<QString()> m_query;
    LinkTargetRows *m_rows;
    ResultListView *m_list;
    QLabel *m_message;
};

} // namespace Tessaryn
