#pragma once

#include <QObject>
#include <QTemporaryDir>

// The editor's page process ending while the user types, while a save waits for it, twice
// in a row, as a large note opens, or each time it is loaded: what was typed reaches the
// note when it comes back, and every file of the folder is checked byte for byte once the
// application has ended.
class PageEndJourneys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void keysTypedAsThePageEndsReachTheNoteWhenItComesBack_data();
    void keysTypedAsThePageEndsReachTheNoteWhenItComesBack();

private:
    QString notesFolder() const;

    QTemporaryDir m_files;
};
