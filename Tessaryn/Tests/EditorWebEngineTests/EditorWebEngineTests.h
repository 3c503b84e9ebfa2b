/*
 * Declares the Qt Test classes that run against real web engine pages. Qt Test calls the private
 * slots in the order declared and feeds a slot from the one of the same name ending in _data, so
 * both names and order matter here.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class MediaSchemeEngineTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answersOnlyAllowedPagesAndRegularFiles_data();
    void answersOnlyAllowedPagesAndRegularFiles();
    void editorPageShowsLocalImages();

private:
    QTemporaryDir m_dir;
};

class EditorHostTests : public QObject {
    Q_OBJECT
private slots:
    void freshWebViewLoadsTheEditorForItsContext();
    void sameTabInOneAreaKeepsItsWebView();
    void rebuiltEditorPaneKeepsItsWebView_data();
    void rebuiltEditorPaneKeepsItsWebView();
    void overlaysCloseWhenAWindowOverlayShows();
    void endedPageProcessReloadsWithTheCurrentConfiguration();
    /* Stays after the test that ends a page process: its body allows for a spare that starts in
       the relaunched process. */
    void warmProvisionAdoptsOnlyAReadySpare();
    void firstEditorTakesTheLaunchPageWhileItLoads();
};

class ExportEngineTests : public QObject {
    Q_OBJECT
private slots:
    void documentWithMathAndPictureExports();
    void exportPageRunsNoScriptOfItsOwn();
    void largeDocumentsExport();

private:
    QTemporaryDir m_dir;
};

class MediaPasteEngineTests : public QObject {
    Q_OBJECT
private slots:
    void pastedImageIsShownFromTheMediaScheme();
    void droppedPictureLandsUnderThePointer();
};
