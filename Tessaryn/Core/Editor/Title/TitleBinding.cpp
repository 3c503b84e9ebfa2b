#include "Core/Editor/Title/TitleBinding.h"

#include "Platform/UserDefaults.h"

namespace Tessaryn::TitleBindings {

TitleBinding current(const Platform::UserDefaults *defaults)
{
    const QString value = (defaults ? *defaults : Platform::UserDefaults::standard()).string(key);
    for (const TitleBinding binding : {TitleBinding::never, TitleBinding::onCreation, TitleBinding::always}) {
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
