#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

class AppSession;

// Steps of the journeys that follow where kept keys go (KeeperJourneys, QuestionJourneys).

// The keys that type the text, in xdotool's names (a space is "space").
QStringList keysTyping(const QString &text);
// Every file below the folder by its path inside it, with its bytes; the folder's own
// settings are left out.
std::map<QString, QByteArray> everyFileIn(const QString &folder);
// Quits as a user does (Ctrl+Q), checks the exit status is 0, and compares every file of
// the folder byte for byte: a key that arrived late, anywhere, shows in one of them.
void quitAndCompareEveryFile(AppSession &app, const QString &folder, const std::map<QString, QByteArray> &expected);
// The window system repeats a key held down, as a desktop does, for as long as this lives
// (the journeys' display starts without it).
class KeyRepeat {
public:
    KeyRepeat();
    ~KeyRepeat();
    KeyRepeat(const KeyRepeat &) = delete;
    KeyRepeat &operator=(const KeyRepeat &) = delete;
    bool isOn() const { return m_on; }

private:
    bool m_on = false;
};
// Holds the key down (xdotool's name) until keyUp.
bool keyDown(const QString &key);
bool keyUp(const QString &key);
