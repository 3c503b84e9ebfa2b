/*
 * Carries a tab through drag and drop as JSON stored under an application-specific MIME type.
 * Starting a drag builds a payload stamped with this process's id, encodes it and places it on the
 * drag data. A drop runs the reverse path and accepts the result only when the stamp matches the
 * running process. Decoding gathers its failures in one field reader, so nested tab errors and
 * errors of the outer fields leave by the same exit.
 */
#include "Panorel/Internal/Models/TabTransferData.h"

#include "Panorel/Internal/Models/OrderedJsonWriter.h"
#include "Panorel/Public/Types/JsonFields.h"
#include "Panorel/Public/Types/UUIDText.h"

#include "Platform/AppIdentity.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace Panorel {

QByteArray TabTransferData::toJson() const
{
    OrderedJsonWriter writer;
    // The tab is already serialized, so it is added raw; adding it as text would nest a quoted
    // string instead of an object.
    writer.addRaw(QStringLiteral("tab"), tab.toJson());
    writer.add(QStringLiteral("sourcePaneId"), uuidText(sourcePaneId));
    writer.add(QStringLiteral("sourceProcessId"), sourceProcessId);
    return writer.finish();
}

std::optional<QByteArray> TabTransferData::encoded() const
{
    // An absent text passes, since nothing is written for it.
    const auto travels = [](const std::optional<QString> &text) { return !text || text->isValidUtf16(); };
    if (!tab.title.isValidUtf16() || !travels(tab.icon) || !travels(tab.kind))
        return std::nullopt;
    return toJson();
}

CodingResult<TabTransferData> TabTransferData::fromJson(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Well-formed JSON whose top level is an array is refused here too, because the fields are
    // looked up in an object.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return CodingError::dataCorrupted(QString(), QStringLiteral("The given data was not valid JSON."));
    Json::FieldReader reader(document.object());
    const QJsonObject tabObject = reader.requiredObject(QStringLiteral("tab"));
    std::optional<TabItem> tab;
    // The nested record is decoded only if its object was read, so the first error is not hidden
    // by follow-up errors from an empty object.
    if (!reader.failed()) {
        auto decoded = TabItem::fromJson(tabObject);
        if (decoded)
            tab = decoded.value();
        else
            reader.fail(decoded.error());
    }
    const QUuid sourcePaneId = reader.requiredUuid(QStringLiteral("sourcePaneId"));
    const auto processId = reader.optionalInteger(QStringLiteral("sourceProcessId"));
    // The range is tested before the narrowing cast below: 4294967297 would otherwise wrap to 1
    // and could pass for a real process id.
    if (!reader.failed() && processId && (*processId < INT32_MIN || *processId > INT32_MAX))
        reader.fail(CodingError::dataCorrupted(QStringLiteral("sourceProcessId"),
                                               QStringLiteral("Number does not fit in Int32.")));
    if (reader.failed())
        return reader.error();
    // Dereferencing tab relies on the check above: each path that leaves it empty has also put the
    // reader in the failed state.
    return TabTransferData{*tab, sourcePaneId, processId ? static_cast<qint32>(*processId) : -1};
}

QString TabTransferData::transferMimeType()
{
    return QStringLiteral("application/x-%1.tabtransfer").arg(QLatin1String(Platform::appIdentifier));
}

QString TabTransferData::tabMimeType()
{
    return QStringLiteral("application/x-%1.tab").arg(QLatin1String(Platform::appIdentifier));
}

qint32 TabTransferData::currentProcessId()
{
    return static_cast<qint32>(QCoreApplication::applicationPid());
}

bool TabTransferData::writeDrag(QMimeData &data, const TabItem &tab, const QUuid &sourcePaneId)
{
    const auto json = TabTransferData{tab, sourcePaneId, currentProcessId()}.encoded();
    if (!json)
        return false;
    data.setData(transferMimeType(), *json);
    return true;
}

std::optional<TabTransferData> TabTransferData::readDrop(const QMimeData &data)
{
    if (!data.hasFormat(transferMimeType()))
        return std::nullopt;
    const auto payload = fromJson(data.data(transferMimeType()));
    // A payload without a process id decodes to -1, which matches no running process, so it is
    // refused as well.
    if (!payload || payload.value().sourceProcessId != currentProcessId())
        return std::nullopt;
    return payload.value();
}

} // namespace Panorel
