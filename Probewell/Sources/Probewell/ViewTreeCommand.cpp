/*
 * Sorts one chunk of bytes into a command kind, testing the fixed words first and then the hit
 * test with its two numbers.
 */
#include "Probewell/ViewTreeCommand.h"

#include <QLocale>
#include <QString>
#include <QStringDecoder>

namespace Probewell {

ViewTreeCommand ViewTreeCommand::parse(const QByteArray &chunk)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(chunk);
    if (decoder.hasError())
        return {Kind::Ignored, {}};
    const QString text = decoded.trimmed();
    if (text == QLatin1String("walk"))
        return {Kind::Walk, {}};
    if (text == QLatin1String("frametree"))
        return {Kind::FrameTree, {}};
    if (text == QLatin1String("ping"))
        return {Kind::Ping, {}};
    // Trimming removes a trailing space, so a bare "hitTest" is Unknown, while "hitTest 5" is
    // MalformedHitTest.
    if (!text.startsWith(QLatin1String("hitTest ")))
        return {Kind::Unknown, {}};
    const QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return {Kind::MalformedHitTest, {}};
    bool xOk = false;
    bool yOk = false;
    // The C locale keeps "20.5" readable whatever the user's decimal sign.
    const QLocale c = QLocale::c();
    const double x = c.toDouble(pieces[1], &xOk);
    const double y = c.toDouble(pieces[2], &yOk);
    if (!xOk || !yOk)
        return {Kind::MalformedHitTest, {}};
    return {Kind::HitTest, QPointF(x, y)};
}

} // namespace Probewell
