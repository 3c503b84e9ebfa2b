#pragma once

namespace Markloom {

// Registers the URL schemes the editor page relies on: the app scheme "markloom"
// (host syntax, serves the page) and the media scheme "tessaryn-media" (path syntax,
// so "tessaryn-media:///abs/path" keeps its empty host), and points the engine at
// the spell-checking dictionaries. Must run before the QApplication is created;
// later calls do nothing.
void registerSchemes();

} // namespace Markloom
