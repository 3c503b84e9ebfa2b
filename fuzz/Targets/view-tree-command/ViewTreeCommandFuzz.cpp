// What a peer sends the view-tree service (one read of up to 1024 bytes is one
// command) and the framed replies its client reads back.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Probewell/ViewNode.h"
#include "Probewell/ViewTreeCommand.h"

#include <cmath>

FUZZ_TARGET("view-tree-command")
{
    using Probewell::ViewTreeCommand;
    // The service hands each read of at most 1024 bytes to the parser.
    for (qsizetype start = 0; start < qMax<qsizetype>(input.size(), 1); start += 1024) {
        const ViewTreeCommand command = ViewTreeCommand::parse(input.mid(start, 1024));
        if (command.kind == ViewTreeCommand::Kind::HitTest)
            FUZZ_CHECK(input.mid(start, 1024).contains("hitTest "));
    }

    // A reply that decodes is written back to the same text it decodes from again.
    if (const auto nodes = Probewell::decodeViewNodes(input)) {
        if (const auto encoded = Probewell::encodeViewNodes(*nodes)) {
            const auto again = Probewell::decodeViewNodes(*encoded);
            FUZZ_CHECK(again && Probewell::encodeViewNodes(*again) == encoded);
        }
    }
    if (const auto result = Probewell::decodeHitTestResult(input)) {
        if (const auto encoded = Probewell::encodeHitTestResult(*result)) {
            const auto again = Probewell::decodeHitTestResult(*encoded);
            FUZZ_CHECK(again && Probewell::encodeHitTestResult(*again) == encoded);
        }
    }
}
