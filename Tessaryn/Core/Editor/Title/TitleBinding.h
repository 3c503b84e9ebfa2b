#pragma once

#include <QString>

namespace Tessaryn {

class AppSettings;

// Whether new files take their name from the title typed into them: the user
// default "titleBinding". Anything other than "never" turns the naming on.
enum class TitleBinding { never, onCreation, always };

namespace TitleBindings {

// The stored value; "onCreation" when absent or unknown.
TitleBinding current(const AppSettings &settings);
QString rawValue(TitleBinding binding);

} // namespace TitleBindings
} // namespace Tessaryn
