// The stored split layout and tab tree of a workspace, read back at launch from a
// database that another version, or a damaged disk, may have written.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Panorel/Public/Types/ExternalTree.h"
#include "Panorel/Public/Types/LayoutSnapshot.h"

#include <QJsonDocument>

FUZZ_TARGET("stored-layout")
{
    const QJsonDocument json = QJsonDocument::fromJson(input);
    if (!json.isObject())
        return;
    const QJsonObject object = json.object();
    // What decodes is stored again as the same value.
    if (const auto snapshot = Panorel::LayoutSnapshot::fromJson(object)) {
        const auto stored = snapshot.value().toJson();
        FUZZ_CHECK(stored);
        const auto again = Panorel::LayoutSnapshot::fromJson(stored.value());
        FUZZ_CHECK(again && again.value() == snapshot.value());
    }
    // A stored tree may hold addresses that storing normalises (a file address
    // keeps its path only); after one store, storing again changes nothing.
    if (const auto tree = Panorel::ExternalTreeNode::fromJson(object)) {
        if (const auto stored = tree.value().toJson()) {
            const auto once = Panorel::ExternalTreeNode::fromJson(stored.value());
            FUZZ_CHECK(once);
            const auto storedAgain = once.value().toJson();
            FUZZ_CHECK(storedAgain && storedAgain.value() == stored.value());
        }
    }
}
