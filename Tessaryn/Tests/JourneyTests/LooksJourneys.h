#pragma once

#include <QObject>
#include <QTemporaryDir>

// Journeys that look at what the windows show, with and without a window manager: where
// a new window opens, the tab strip of a pane made narrow, the keyboard's mark on every
// stop Tab reaches, the find bar over the note. Each checks what a user sees on the screen, leaves a screenshot of
// its last step under the build folder's journeys/ and ends the application with its
// Quit key.
class LooksJourneys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void aNewWindowCascadesFromTheOneItIsOpenedFrom_data();
    void aNewWindowCascadesFromTheOneItIsOpenedFrom();
    void theSelectedTabStaysWholeWhenTheOutlineOpens();
    void everyStopShowsAWholeMark_data();
    void everyStopShowsAWholeMark();
    void theFindBarCoversNoLineOfTheNote_data();
    void theFindBarCoversNoLineOfTheNote();

private:
    QString notesFolder() const;

    QTemporaryDir m_files;
};
