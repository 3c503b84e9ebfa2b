// The Range header of a media request the editor page makes.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Core/Editor/Media/TessarynMediaSchemeHandler.h"

FUZZ_TARGET("media-range")
{
    for (const qint64 size : {qint64(0), qint64(1), qint64(1000), qint64(1) << 40}) {
        const auto range = Tessaryn::TessarynMediaSchemeHandler::parseRangeHeader(input, size);
        if (range)
            FUZZ_CHECK(range->first >= 0 && range->first < range->second && range->second <= size);
    }
}
