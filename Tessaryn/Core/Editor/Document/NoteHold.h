#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace Tessaryn {

// What a replacement of a note's content holds from the moment it begins: the keys typed at
// the note wait there, and its caret stays where it is, until the hold is let go (its last
// copy gone, or letGo() on it) or the replacement sent meanwhile has reached the page. A hold
// that holds nothing (the page does not show the note, so nothing reaches it anyway) is empty.
// Copies share one hold, so that every step of a replacement can carry it along.
class NoteHold {
public:
    NoteHold() = default;
    // `letGo` runs once, when the last copy is let go.
    explicit NoteHold(std::function<void()> letGo)
        : m_hold(std::make_shared<Release>())
    {
        m_hold->letGo = std::move(letGo);
    }

    bool holds() const { return m_hold != nullptr; }
    // This copy holds no more.
    void letGo() { m_hold.reset(); }

private:
    struct Release {
        std::function<void()> letGo;
        ~Release()
        {
            if (letGo)
                letGo();
        }
    };
    std::shared_ptr<Release> m_hold;
};

} // namespace Tessaryn
