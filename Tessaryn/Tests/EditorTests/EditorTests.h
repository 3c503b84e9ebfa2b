#pragma once

#include <QObject>

class MediaSchemeTests : public QObject {
    Q_OBJECT
private slots:
    void rangeHeader_data();
    void rangeHeader();
    void replyPlan_data();
    void replyPlan();
    void mediaURLNamesTheFile_data();
    void mediaURLNamesTheFile();
};
