// The window arrangement older versions kept as one JSON text in the user defaults,
// imported once at launch.
#include "FuzzTarget.h"

#include "ZorvelLayout/LayoutLegacyImport.h"

FUZZ_TARGET("legacy-layout")
{
    using Import = Zorvel::LayoutLegacyImport;
    try {
        const Import::LegacySession session = Import::LegacySession::fromJson(input);
        // Each decoded layout is written out again for the new tables.
        for (const Import::LegacyWindow &window : session.windows) {
            for (const auto &[workspace, layout] : window.layouts)
                (void)layout.toJson();
        }
    } catch (const Import::DecodingError &) {
        // Not the older form: the import leaves it alone.
    }
}
