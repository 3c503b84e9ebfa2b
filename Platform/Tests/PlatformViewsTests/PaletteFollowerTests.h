/*
 * Declares a QtTest class whose private slot QtTest runs as a test.
 */
#pragma once

#include <QObject>

class PaletteFollowerTests : public QObject {
    Q_OBJECT
private slots:
    void derivedColoursFollowThePalette();
};
