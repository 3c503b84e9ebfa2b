/*
 * Checks the caret and view positions the page sends, and keeps the current place, the one paired
 * with the last whole text, and one per file. Handing over a text or announcing a replacement
 * takes a new number; while that place is awaited, selection and scroll reports are dropped.
 * Confirming the newest number lets them count again. An edit parts the current place from the
 * paired one until a whole text is known again.
 */
#include "Core/Editor/Document/NotePlaces.h"

#include <cmath>
#include <limits>

namespace Tessaryn {
namespace {

// A position: a whole number from 0, however the page's number arrived.
std::optional<qint64> position(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        break;
    default:
        return std::nullopt;
    }
    const double number = value.toDouble();
    // NaN differs from its own floor and infinity exceeds the limit, so both are refused, as are
    // -1 and 2.5.
    if (number < 0 || number != std::floor(number) || number > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint64(number);
}

} // namespace

QVariantMap NotePlace::forPage() const
{
    return {{QStringLiteral("anchor"), anchor}, {QStringLiteral("head"), head}, {QStringLiteral("top"), top}};
}

std::optional<NotePlace> NotePlace::fromPage(const QVariant &value)
{
    if (value.metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    const std::optional<qint64> anchor = position(map.value(QStringLiteral("anchor")));
    const std::optional<qint64> head = position(map.value(QStringLiteral("head")));
    const std::optional<qint64> top = position(map.value(QStringLiteral("top")));
    if (!anchor || !head || !top)
        return std::nullopt;
    return NotePlace{*anchor, *head, *top};
}

quint64 NotePlaces::given(const QString &text, const std::optional<NotePlace> &place)
{
    known(text, place.value_or(NotePlace{}));
    const quint64 number = awaited();
    // Has to follow awaited(), which sets the flag: without a place, reports count at once, while
    // the new number still outdates earlier ones.
    m_onItsWay = place.has_value();
    return number;
}

quint64 NotePlaces::awaited()
{
    m_onItsWay = true;
    return ++m_placesGiven;
}

bool NotePlaces::reached(quint64 number)
{
    // With 1 and 2 handed out, a late 1 changes nothing; 2 succeeds once, and a repeated 2 fails.
    if (number != m_placesGiven || !m_onItsWay)
        return false;
    m_onItsWay = false;
    return true;
}

void NotePlaces::known(const QString &text, const NotePlace &place)
{
    m_shown = place;
    m_lastKnown = {text, place};
    m_editedSince = false;
}

void NotePlaces::replaced(const QString &text)
{
    known(text, m_shown);
}

void NotePlaces::selectionReported(qint64 from, qint64 to)
{
    if (m_onItsWay)
        return;
    m_shown.anchor = from;
    m_shown.head = to;
    // After an edit only m_shown moves: placeIn() must answer with positions that fit the stored
    // text.
    if (m_lastKnown && !m_editedSince)
        m_lastKnown->second = m_shown;
}

void NotePlaces::scrollReported(qint64 top)
{
    if (m_onItsWay)
        return;
    m_shown.top = top;
    if (m_lastKnown && !m_editedSince)
        m_lastKnown->second = m_shown;
}

void NotePlaces::edited()
{
    m_editedSince = true;
}

void NotePlaces::leave(const QString &file)
{
    // A note without a file has no key to be found by; leaving a file again overwrites its earlier
    // place.
    if (!file.isEmpty())
        m_left.insert(file, m_shown);
}

void NotePlaces::leftAt(const QString &file, const NotePlace &place)
{
    if (!file.isEmpty())
        m_left.insert(file, place);
}

std::optional<NotePlace> NotePlaces::leftIn(const QString &file) const
{
    const auto left = m_left.constFind(file);
    return left == m_left.cend() ? std::nullopt : std::optional<NotePlace>(*left);
}

std::optional<NotePlace> NotePlaces::placeIn(const QString &text) const
{
    return m_lastKnown && m_lastKnown->first == text ? std::optional<NotePlace>(m_lastKnown->second) : std::nullopt;
}

} // namespace Tessaryn
