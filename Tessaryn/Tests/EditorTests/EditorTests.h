/*
 * Declares the editor's media and export test classes for Qt Test, which finds the private slots
 * by name through the meta-object. A slot ending in _data fills a table, and the slot of the same
 * name without the ending then runs once for each row. A slot without such a partner runs once.
 * Renaming one half of a pair alone would leave the test without its rows, so both change
 * together.
 */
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

class MediaSettingsTests : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void destinationTemplate_data();
    void destinationTemplate();
    void writeMerges_data();
    void writeMerges();
    void failedWriteIsReportedAndNotAnnounced_data();
    void failedWriteIsReportedAndNotAnnounced();
    void mediaRoot_data();
    void mediaRoot();
    void pipeInPlaceOfAConfigurationIsNotRead();
};

class MediaResolverTests : public QObject {
    Q_OBJECT
private slots:
    void store_data();
    void store();
    void failedCopyIsReported();
    void relativePath_data();
    void relativePath();
    void relativePathThroughSymbolicLink();
    void linkDestination_data();
    void linkDestination();
    void resolveForDisplay_data();
    void resolveForDisplay();
    void displayAddressForm();
    void wikiTargetsThroughTheIndex();
    void base64_data();
    void base64();
};

class MediaResolverPluginTests : public QObject {
    Q_OBJECT
private slots:
    void answersEveryRequestInOrder_data();
    void answersEveryRequestInOrder();
    void secondPassSeesTheBuiltIndex();
    void unsavedDocumentAndBadPayloads();
    void configurationWritesRefreshDocumentsBelow_data();
    void configurationWritesRefreshDocumentsBelow();
    void windowStateInstallsTheLinkAndDropPlugins();
};

/* No init or cleanup slot is declared, so nothing is prepared between rows or tests. Each test
   body builds what it needs, such as a temporary folder, a page or a PDF, and they can run in
   whatever order or alone. */
class ExportServiceTests : public QObject {
    Q_OBJECT
private slots:
    void localMediaIsInlined_data();
    void localMediaIsInlined();
    void entitiesAreDecodedOnce_data();
    void entitiesAreDecodedOnce();
    void cssColours_data();
    void cssColours();
    void renderSettles_data();
    void renderSettles();
    void backgroundGoesUnderEveryPage_data();
    void backgroundGoesUnderEveryPage();
    void richTextCarriesHtmlAndPlainText();
    void exportTitleAndRequests_data();
    void exportTitleAndRequests();
    void exportsWithoutAnAnswerGiveNothing();
    void failedExportWritesAreReported();
};

class MediaSettingsDraftTests : public QObject {
    Q_OBJECT
private slots:
    void fromStoredSettings_data();
    void fromStoredSettings();
    void savedSettings_data();
    void savedSettings();
    void normalisedSettingsRoundTrip_data();
    void normalisedSettingsRoundTrip();
    void inheritedSettingsAreReExpressed_data();
    void inheritedSettingsAreReExpressed();
    void landingPath_data();
    void landingPath();
    void webRootCaption_data();
    void webRootCaption();
    void folderPaths();
    void previewRows_data();
    void previewRows();
    void neighboursListing();
    void sheetStartsFromWhatApplies();
    void sheetFormAndPreview();
};

/* The two table-driven tests check one drop per row. The others walk one rig through several
   steps, where a later check counts on the calls, toasts or sheets left by the earlier ones, so
   their steps can't be reordered freely. */
class MediaDropPluginTests : public QObject {
    Q_OBJECT
private slots:
    void dropRouting_data();
    void dropRouting();
    void dropAcceptsOnlyMedia();
    void dropOfAPipeOrDeviceIsRefused_data();
    void dropOfAPipeOrDeviceIsRefused();
    void firstUseAsksOnceForTheWholeDrop();
    void pasteRouting();
    void pastesWaitingTogetherNeverShareAFile();
};
