// A folder's ".tessaryn/config.json", which a repository or a shared folder brings.
#include "FuzzCheck.h"
#include "FuzzTarget.h"

#include "Core/Editor/Media/MediaSettings.h"

#include <QJsonDocument>

FUZZ_TARGET("media-config")
{
    const std::optional<Tessaryn::MediaSettings> settings = Tessaryn::MediaSettings::fromJson(input);
    if (!settings)
        return;
    // Writing the settings back keeps every other key of the file and reads back the same.
    const QJsonObject file = QJsonDocument::fromJson(input).object();
    const QJsonObject merged = settings->mergedInto(file);
    static const QStringList ownKeys{QStringLiteral("newMediaDestination"),
                                     QStringLiteral("inlineImagesBelowNumberOfBytes"), QStringLiteral("webRoot")};
    for (auto it = file.constBegin(); it != file.constEnd(); ++it) {
        if (!ownKeys.contains(it.key()))
            FUZZ_CHECK(merged.value(it.key()) == it.value());
    }
    const auto again = Tessaryn::MediaSettings::fromJson(QJsonDocument(merged).toJson());
    FUZZ_CHECK(again && again->toJson() == settings->toJson());
}
