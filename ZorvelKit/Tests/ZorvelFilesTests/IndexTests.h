/*
 * Declares the Qt Test classes for the file index and for the lookup of wiki targets, whose
 * private slots Qt Test runs as tests, with the _data slots supplying rows.
 */
#pragma once

#include <QObject>
#include <QStringList>

namespace Zorvel {
// A forward declaration is enough, since the index is only taken by reference below.
class FileIndex;
}

class FileIndexTests : public QObject {
    Q_OBJECT
private slots:
    void buildsFromAListing();
    void buildsRootsWatchedBeforeItWasMade();
    void ownMovesKeepIdentityAndBroadcast();
    void ownMovesAcrossAndWithinNestedRoots();
    void rescanPairsARenameIntoAMove();
    void rescanReportsDeletionsAtOnceOrAfterTheWindow();
    void rescanFolderMovesNeedTheRenameFlag();
    void rescanKeepsIdentityChangesQuiet();
    void removedFolderListedLastIsNotBroughtBack();
    void listingForAStoppedRootIsDropped();
    void filesAndMatchesQueries();
    void sortedFilesFollowCodePointsOfComposedText();
    void waitUntilRootsBuilt();
    void followsOtherProgramsLive();

private:
    // The index's tree of a root as sorted lines "path[/] inode".
    static QStringList treeLines(const Zorvel::FileIndex &index, const QString &root);
};

class WikiTargetIndexTests : public QObject {
    Q_OBJECT
private slots:
    void normalize_data();
    void normalize();
    void lookup_data();
    void lookup();
    void lookupKeepsOrderWithMisses();
    void generateWikiTarget();
};
