#pragma once

#include "Core/TabContent/ContentActivation.h"

#include <QObject>

class QWidget;

namespace Tessaryn {

// Follows whether a tab content widget is the selected content of its pane (the
// activity the tab area keeps on it) and reports each change after the first value.
class ContentActivityWatcher : public QObject {
    Q_OBJECT
public:
    explicit ContentActivityWatcher(QWidget *content);

    bool isActive() const { return m_activation.isActive(); }

signals:
    void activated();
    void deactivated();

private:
    void follow(bool active);

    ContentActivation m_activation;
};

// Makes every widget of the subtree refuse drops, so files and tabs dropped on a
// viewer reach the tab area's own drop handling.
void refuseDropsInSubtree(QWidget *root);

} // namespace Tessaryn
