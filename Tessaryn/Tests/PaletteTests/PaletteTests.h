#pragma once

#include <QObject>

class FileResultRowTests : public QObject {
    Q_OBJECT
private slots:
    void fileIcon_data();
    void fileIcon();
    void highlightedName_data();
    void highlightedName();
    void recentTag_data();
    void recentTag();
    void namesAreDrawnAsText();
};

class QuickOpenTests : public QObject {
    Q_OBJECT
private slots:
    void emptyQueryListsRecentsFirst();
    void keys_data();
    void keys();
    void returnChoosesTheSelectedFile();
    void noMatchesShowsMessageAndReturnDoesNothing();
    void clicksChooseOrDismiss();
};
