/*
 * Declares a Qt Test class whose private slots run as tests, with each _data slot supplying the
 * rows for its namesake.
 */
#pragma once

#include <QObject>

class WorkspaceTreeViewTests : public QObject {
    Q_OBJECT
private slots:
    void showsTree_data();
    void showsTree();
    void placeholderReplacesTheTreeWhenTheRootsGo();
    void rowLabels_data();
    void rowLabels();
    void sectionHeaders_data();
    void sectionHeaders();
    void actionRowsCreateInTheFirstRoot();
    void userEventsReachTheSignals();
    void iconPickersFollowTheTargets();
};
