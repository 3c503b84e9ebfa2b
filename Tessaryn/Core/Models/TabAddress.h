#pragma once

#include "Core/Models/DraftAddress.h"

#include "Panorel/Public/Types/TabID.h"

#include <QString>
#include <QUrl>

namespace Tessaryn {

// The internal tab address of an empty tab, which shows the start page.
QUrl emptyTabURL();

// Whether the address is one of the application's own (scheme "tessaryn").
bool isInternalAddress(const QUrl &url);

// The address without its fragment: a tab may point at a heading of a file, while
// its document is the file itself.
QUrl withoutFragment(const QUrl &url);

// A tab's key, the text form of its id that the editor's page and pane know it by: the
// id's UUID in the standard upper-case text.
QString tabKey(const Panorel::TabID &id);

} // namespace Tessaryn
