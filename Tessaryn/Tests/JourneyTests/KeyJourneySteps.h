#pragma once

#include <QString>

// Steps of the journeys that follow where kept keys go (KeeperJourneys, QuestionJourneys).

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
