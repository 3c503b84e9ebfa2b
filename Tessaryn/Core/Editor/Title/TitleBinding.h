#pragma once

#include <QString>

namespace Platform {
class UserDefaults;
}

namespace Tessaryn {

// Whether new files take their name from the title typed into them: the user
// default "titleBinding". Anything other than "never" turns the naming on.
enum class TitleBinding { never, onCreation, always };

namespace TitleBindings {

inline const QString key = QStringLiteral("titleBinding");

// The stored value; "onCreation" when absent or unknown. Reads the standard store
// when none is given.
TitleBinding current(const Platform::UserDefaults *defaults = nullptr);
QString rawValue(TitleBinding binding);

} // namespace TitleBindings
} // namespace Tessaryn
