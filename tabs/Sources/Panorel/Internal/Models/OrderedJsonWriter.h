#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace Panorel {

// Writes one JSON object with its keys in the order they are added (QJsonObject would
// sort them), for the records whose key order is part of their written form.
class OrderedJsonWriter
{
public:
    void add(const QString &key, const QJsonValue &value);
    // Adds a value that is already JSON text (a nested ordered object).
    void addRaw(const QString &key, const QByteArray &json);
    QByteArray finish() const;

private:
    void addKey(const QString &key);

    QByteArray m_body;
};

} // namespace Panorel
