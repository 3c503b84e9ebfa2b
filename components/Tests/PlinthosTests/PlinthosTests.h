/*
 * Declares the QTest classes that one shared main runs. Each private slot is a test, except that a
 * slot ending in _data fills the table for the test named before the suffix, which then runs once
 * per row.
 */
#pragma once

#include <QObject>

class CommandScoreTests : public QObject {
    Q_OBJECT
private slots:
    void workedScores_data();
    void workedScores();
    void emptyInputs();
    void unicodeCharacters_data();
    void unicodeCharacters();
    void longQueryStatesDoNotCollide();
    void preparedTextsScoreLikeStrings_data();
    void preparedTextsScoreLikeStrings();
    void queryExtension();
    void agreesWithPlainRecursion();
};

class BatchScorerTests : public QObject {
    Q_OBJECT
private slots:
    void matchesSequentialScoring();
    void scoresOnlyTheSubset();
    void cancelledReturnsNothing();
    void builtInParallelLikeAppended();
};

class MatchHighlightTests : public QObject {
    Q_OBJECT
private slots:
    void highlightRuns();
};
