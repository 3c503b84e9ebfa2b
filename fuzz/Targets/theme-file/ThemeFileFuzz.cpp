// A theme file in the user's themes folder.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Core/Theme/EditorTheme.h"

FUZZ_TARGET("theme-file")
{
    const std::optional<Tessaryn::EditorTheme> theme = Tessaryn::EditorTheme::fromJsonData(input);
    if (!theme)
        return;
    // What was read is written back unchanged.
    const std::optional<Tessaryn::EditorTheme> again = Tessaryn::EditorTheme::fromJsonData(theme->toJsonData());
    FUZZ_CHECK(again && *again == *theme);
}
