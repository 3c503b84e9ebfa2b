#pragma once

#include <QUrl>

namespace Tessaryn {

// What a tab's content area shows for its address.
enum class TabContentKind {
    startPage, // the empty-tab address
    editor,    // anything the editor can edit, including the draft address
    pdf,
    image,
    movie,     // video and sound files alike
    preview,   // any other file, and folders
};

struct TabContent {
    TabContentKind kind;
    // The address to show: viewers get it without its fragment.
    QUrl url;

    friend bool operator==(const TabContent &, const TabContent &) = default;
};

// The content for a tab's address. The file is not checked for existence: a missing
// file still goes to the editor or viewer, which reports it.
TabContent tabContentFor(const QUrl &address);

} // namespace Tessaryn
