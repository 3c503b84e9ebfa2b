/*
 * Collects the pairs as JSON text in one byte buffer, in call order, and puts the braces around it
 * at the end.
 */
#include "Panorel/Internal/Models/OrderedJsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace Panorel {

namespace {

// The compact JSON text of one value, taken from a one-element array.
QByteArray valueText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets, so ["a"] becomes "a" with its quotes and escapes intact.
    return array.mid(1, array.size() - 2);
}

} // namespace

void OrderedJsonWriter::addKey(const QString &key)
{
    if (!m_body.isEmpty())
        m_body += ',';
    m_body += valueText(QJsonValue(key));
    m_body += ':';
}

void OrderedJsonWriter::add(const QString &key, const QJsonValue &value)
{
    addKey(key);
    m_body += valueText(value);
}

void OrderedJsonWriter::addRaw(const QString &key, const QByteArray &json)
{
    addKey(key);
    // Appended unparsed, so the text must be one complete JSON value.
    m_body += json;
}

QByteArray OrderedJsonWriter::finish() const
{
    return '{' + m_body + '}';
}

} // namespace Panorel
