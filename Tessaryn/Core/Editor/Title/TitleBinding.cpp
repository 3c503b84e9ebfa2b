/*
 * Converts the title binding setting between its stored string and the enum, with rawValue() as
 * the one place that spells the strings.
 */
#include "Core/Editor/Title/TitleBinding.h"

#include "Core/Settings/AppSettings.h"

namespace Tessaryn::TitleBindings {

TitleBinding current(const AppSettings &settings)
{
    const QString value = settings.value(AppSettings::keys().titleBinding);
    for (const TitleBinding binding : {TitleBinding::never, TitleBinding::onCreation, TitleBinding::always}) {
        // The match is exact and case-sensitive: "Always" is unknown and yields onCreation.
        if (value == rawValue(binding))
            return binding;
    }
    return TitleBinding::onCreation;
}

QString rawValue(TitleBinding binding)
{
    switch (binding) {
    case TitleBinding::never:
        return QStringLiteral("never");
    case TitleBinding::onCreation:
        return QStringLiteral("onCreation");
    case TitleBinding::always:
        return QStringLiteral("always");
    }
    return {};
}

} // namespace Tessaryn::TitleBindings
