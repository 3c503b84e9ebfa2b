#pragma once

#include "Core/Models/DraftAddress.h"

#include "Panorel/Public/Types/TabID.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace Tessaryn {

// The internal tab address of an empty tab, which shows the start page.
QUrl emptyTabURL();

// Whether the address is one of the application's own (scheme "tessaryn").
bool isInternalAddress(const QUrl &url);

// The address without its fragment: a tab may point at a heading of a file, while
// its document is the file itself.
QUrl withoutFragment(const QUrl &url);

// The key under which a tab's editor context and document are kept: its id's UUID
// in the standard upper-case text.
QString tabKey(const Panorel::TabID &id);
// The tab id a key names; none for text that is not a UUID in that form.
std::optional<Panorel::TabID> tabIDForKey(const QString &key);

} // namespace Tessaryn
