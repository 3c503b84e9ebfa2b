// The stored split layout and tab tree of a workspace, read back at launch from a
// database that another version, or a damaged disk, may have written: the layout
// JSON, and the texts of the layout tables' rows (a tab's address, a node's id).
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Panorel/Public/Types/ExternalTree.h"
#include "Panorel/Public/Types/LayoutSnapshot.h"
#include "ZorvelKitCore/UUIDText.h"
#include "ZorvelLayout/ProcessTabStore.h"

#include <QJsonDocument>

namespace {

void checkStoredTexts(const QString &text)
{
    // An address that reads as a tab's address is stored again in a form that reads
    // back, and storing that changes nothing more: a restored tab is never lost. Tabs
    // only ever hold files at absolute paths; a file address with a relative path (or
    // a Qt resource path, ":/…") names no file on disk, and stored again it reads as
    // another host, or not at all.
    const std::optional<QUrl> url = Zorvel::LayoutText::url(text);
    if (url && (!url->isLocalFile() || url->toLocalFile().startsWith(QLatin1Char('/')))) {
        const QString stored = Zorvel::LayoutText::address(*url);
        const std::optional<QUrl> again = Zorvel::LayoutText::url(stored);
        FUZZ_CHECK(again);
        FUZZ_CHECK(Zorvel::LayoutText::address(*again) == stored);
    }
    (void)Zorvel::LayoutText::lastPathComponent(text);
    // A node id that reads is written back as the same id, in the one stored form.
    if (const std::optional<QUuid> id = Zorvel::UUIDText::parse(text))
        FUZZ_CHECK(Zorvel::UUIDText::format(*id) == text.toUpper());
}

} // namespace

FUZZ_TARGET("stored-layout")
{
    for (const QString &text : Fuzz::textsOf(input))
        checkStoredTexts(text);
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
