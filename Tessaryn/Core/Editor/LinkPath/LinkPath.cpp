#include "Core/Editor/LinkPath/LinkPath.h"

#include <QDir>
#include <QStringList>

namespace Tessaryn {

namespace {

// The components of a standardised path: "/" first for an absolute path, then the
// names between slashes, exactly as they are spelled.
QStringList components(const QUrl &url)
{
    const QString path = QDir::cleanPath(url.toLocalFile());
    QStringList parts;
    if (path.startsWith(QLatin1Char('/')))
        parts << QStringLiteral("/");
    for (const QString &name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts << name;
    return parts;
}

// Canonically equal names are the same name to the user, whatever form each was
// typed in; the link itself keeps the form the file has on disk.
bool canonicallyEqual(const QString &a, const QString &b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace

QString LinkPath::relative(const QUrl &from, const QUrl &to)
{
    const QStringList folder = components(from);
    const QStringList file = components(to);
    qsizetype common = 0;
    while (common < folder.size() && common < file.size() && canonicallyEqual(folder.at(common), file.at(common)))
        ++common;

    QStringList steps;
    for (qsizetype i = common; i < folder.size(); ++i)
        steps << QStringLiteral("..");
    steps << file.mid(common);
    const QString joined = steps.join(QLatin1Char('/'));
    return common == folder.size() ? QStringLiteral("./") + joined : joined;
}

} // namespace Tessaryn
