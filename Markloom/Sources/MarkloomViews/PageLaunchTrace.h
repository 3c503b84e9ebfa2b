#pragma once

class QWebEnginePage;

namespace Markloom::PageLaunchTrace {

// Adds the editor page's own moments to the launch trace (Platform::LaunchTrace):
// its navigation, the files it fetched, its paints and the marks the page script
// sets, each as "page.<kind>.<name>" (a start, and an end where it has one). Does
// nothing while the launch is not traced.
void record(QWebEnginePage *page);

} // namespace Markloom::PageLaunchTrace
