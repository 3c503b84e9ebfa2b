#include "Core/Editor/LinkPath/LinkPath.h"

#include <QDir>
#include <QStringList>

namespace Tessaryn {

namespace {

// The components of a standardised path: "/" first for an absolute path, then the
// names between slashes, in NFC so that canonically equal names compare equal.
QStringList components(const QUrl &url)
{
    const QString path = QDir::cleanPath(url.toLocalFile()).normalized(QString::NormalizationForm_C);
    QStringList parts;
    if (path.startsWith(QLatin1Char('/')))
        parts << QStringLiteral("/");
    for (const QString &name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts << name;
    return parts;
}

} // namespace

QString LinkPath::relative(const QUrl &from, const QUrl &to)
{
    const QStringList folder = components(from);
    const QStringList file = components(to);
    qsizetype common = 0;
    while (common < folder.size() && common < file.size() && folder.at(common) == file.at(common))
        ++common;

    QStringList steps;
    for (qsizetype i = common; i < folder.size(); ++i)
        steps << QStringLiteral("..");
    steps << file.mid(common);
    const QString joined = steps.join(QLatin1Char('/'));
    return common == folder.size() ? QStringLiteral("./") + joined : joined;
}

} // namespace Tessaryn
