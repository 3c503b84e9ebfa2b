#pragma once

namespace Tessaryn {

// Registers every URL scheme the application's web pages use: the editor page's
// and the media scheme (through the editor library), and the scheme export pages are
// rendered from. Must run before the QApplication is created.
void registerSchemes();

} // namespace Tessaryn
