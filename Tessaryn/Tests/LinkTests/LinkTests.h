#pragma once

#include <QObject>

class LinkValueTests : public QObject {
    Q_OBJECT
private slots:
    void relativePath_data();
    void relativePath();
    void detectLinkType_data();
    void detectLinkType();
    void linkTypeTraits();
    void linkInfoEquality();
};

class NavigationTests : public QObject {
    Q_OBJECT
private slots:
    void resolveHref_data();
    void resolveHref();
    void resolveWikiLink_data();
    void resolveWikiLink();
    void pageEventsNavigate();
    void externalOpenerRefusesWhatRuns_data();
    void externalOpenerRefusesWhatRuns();
};

class AutocompleteTests : public QObject {
    Q_OBJECT
private slots:
    void queryRows_data();
    void queryRows();
    void aNewQueryCancelsTheRunningSearch();
    void selectionStaysInsideTheVisibleRows();
};

class AutocompletePluginTests : public QObject {
    Q_OBJECT
private slots:
    void commitWritesTheLink_data();
    void commitWritesTheLink();
    void lifecycle();
};
