#pragma once

#include <QVariant>

namespace Markloom {

// Values that come from the page, as the page sends them: Qt drops a byte order
// mark at the start of every text it reads from the page, so the page sends such
// a text as {"leadingByteOrderMarks": n, "text": rest} (see the page's bridge).
namespace PageValues {

// The value with each such text turned back into the text it stands for.
QVariant restored(const QVariant &value);
QVariantMap restored(const QVariantMap &map);

} // namespace PageValues

} // namespace Markloom
