/*
 * Declares the test classes, whose private slots Qt Test finds and runs by name. A slot ending in
 * _data fills the table of rows for the slot of the same name without that ending, which then runs
 * once per row. The source files that define the slots share what stands at the top: the metatype
 * for optional strings and the sample window class.
 */
#pragma once

#include <QObject>
#include <QWidget>

#include <optional>

// Lets addColumn() and QFETCH carry optional strings in data rows. It has to be seen before the
// first such use in a source file.
Q_DECLARE_METATYPE(std::optional<QString>)

// A window class inside a namespace, so captures show it without the namespace.
namespace Fixture {
// Q_OBJECT gives the class a meta-object of its own; without it className() would report QWidget.
class NotesPane : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};
} // namespace Fixture

class ViewNodeTests : public QObject {
    Q_OBJECT

private slots:
    void encodesTheWireForm();
    void decodesWhatItEncodes();
    void refusesMalformedNodes_data();
    void refusesMalformedNodes();
    void hitTestResultsRoundTrip_data();
    void hitTestResultsRoundTrip();
    void refusesNumbersJsonCannotHold();
    void viewLabels_data();
    void viewLabels();
    void accessibilityLabels_data();
    void accessibilityLabels();
    void valuesKeepTheirFirstHundredCharacters();
    void nodesAreTreeListItems();
    void printedNumbers_data();
    void printedNumbers();
    void flipsBetweenCoordinateSystems();
};

class CaptureTests : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void walksVisibleWindows();
    void walkStopsAtFiftyLevels();
    void printsTheFrameTree();
    void frameTreeStopsAtDepthThirteen();
    void hitTests_data();
    void hitTests();
    void overlaysAreLeftOutOfWalkAndHitTest();

private:
    Fixture::NotesPane *m_window = nullptr;
};

class ServiceTests : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function, and for a test with data
    // around each row.
    void init();
    void cleanup();
    void answersCommands_data();
    void answersCommands();
    void malformedCommandsGetNoReply_data();
    void malformedCommandsGetNoReply();
    void frameTreeClosesTheConnection();
    void deadConnectionsAreRemovedAtOnce();
    void servesOnlyItsOwnUser_data();
    void servesOnlyItsOwnUser();
    void atMostEightConnectionsAtOnce();
    void idleConnectionsAreDropped();
    void peerOwnerComesFromTheKernelsTable_data();
    void peerOwnerComesFromTheKernelsTable();
    void peerOwnerIsTheFarEndsRow();
    void anotherUsersFloodCostsTheOwnerNothing();
    void stopClosesEveryConnection();
    void secondStartChangesNothing();
    void listensOnLoopbackOnly();
    void takenPortMovesToTheNext();
    void noRetryPastTheCeiling();
    void startsOnlyWhenAsked();
    void clientIgnoresRequestsBeforeItIsConnected();
    void clientReceivesTreeAndHitTest();
    void clientReconnects();
};

class OverlayTests : public QObject {
    Q_OBJECT

private slots:
    void emptyFramesMakeNoWindow_data();
    void emptyFramesMakeNoWindow();
    void placesAndReusesItsWindow();
    void screenFramesLandExactlyOnTheGivenRectangle();
    void letsEveryClickThrough();
};

class RoleTests : public QObject {
    Q_OBJECT

private slots:
    void mapsRoles_data();
    void mapsRoles();
};
