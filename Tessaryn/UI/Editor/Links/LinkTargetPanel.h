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
// picks a row; the selection follows the target field's arrow keys.
class LinkTargetPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumListHeight = 280;

    LinkTargetPanel(LinkTargetPicker &picker, std::function<QString()> query, std::function<void(qint64)> onPick,
                    QWidget *parent = nullptr);

    ResultListView *list() const { return m_list; }
    QLabel *message() const { return m_message; }
    // Follows the query (the message names an empty one).
    void refresh();

private:
    QPointer<LinkTargetPicker> m_picker;
    std::function<QString()> m_query;
    std::function<void(qint64)> m_onPick;
    LinkTargetRows *m_rows;
    ResultListView *m_list;
    QLabel *m_message;
};

} // namespace Tessaryn
