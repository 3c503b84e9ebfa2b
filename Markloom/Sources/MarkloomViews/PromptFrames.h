#pragma once

class QWidget;

namespace Markloom::PromptFrames {

// Puts each frame of a web view on the screen as soon as the engine hands it
// over. The engine draws into a Qt Quick widget, which holds every update
// request for a few milliseconds so that requests from several sources share
// one frame; the engine asks once per frame, so the wait only delays every
// frame, and so every typed key's echo. With this, the frame is drawn on the
// event loop's next pass instead (requests made in the same pass still share
// it). Does nothing for any other widget; safe to call more than once.
void attach(QWidget *renderWidget);

} // namespace Markloom::PromptFrames
