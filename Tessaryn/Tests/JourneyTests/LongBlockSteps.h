#pragma once

#include "AppSession.h"
#include "JourneySteps.h"

#include "Core/Editor/Document/TextBlocks.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Steps of the journeys with notes whose blocks come near the longest a block may be.

// The longest block a note may hold, in bytes as written, as the application opens it.
inline constexpr qsizetype longestBlock = Tessaryn::TextBlocks::longestBytes;
inline constexpr qsizetype longestLines = Tessaryn::TextBlocks::longestLines;

// A line of `bytes` bytes of prose: `lead`, then sentences with punctuation, no line break,
// no white space at its end.
QByteArray proseLine(const QByteArray &lead, qsizetype bytes);

// What a failed wait for a file prints: its size, start and end.
QByteArray described(const QString &path);

// The note's tab shows its text, not a notice that it cannot.
bool showsTheNote(AppSession &app, const QString &path);

// Opens the note in a new launch: it shows the note's text, and the file is still
// `expected` after that launch's Quit.
void openAgain(AppSession &app, const QString &path, const QByteArray &expected, const QString &shown);

// Quits with Ctrl+Q, then opens the note again (see openAgain).
void quitAndOpenAgain(AppSession &app, const QString &path, const QByteArray &expected, const QString &shown);

// Clicks into the first line of the page's element holding `text` (a block of megabytes
// reaches far below the window), again until the caret is in it; the page of such a
// block takes seconds over a click on a loaded machine, and may not show the element
// yet (no click then).
bool clickIntoTheFirstLine(AppSession &app, const QString &selector, const QString &text);

// Another program copies `text`; Ctrl+V pastes it where the caret is.
class Paste {
public:
    Paste(const QString &folder, const QByteArray &text)
        : m_path(folder + QStringLiteral("/copied.txt"))
    {
        writeFile(m_path, text);
        m_clipboard.emplace(m_path, QStringLiteral("UTF8_STRING"));
    }
    bool offered() const { return waitUntil([] { return ClipboardContent::offers(QStringLiteral("UTF8_STRING")); }, 30000); }

private:
    QString m_path;
    std::optional<ClipboardContent> m_clipboard;
};
