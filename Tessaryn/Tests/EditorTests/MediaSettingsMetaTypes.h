#pragma once

#include "Core/Editor/Media/MediaSettings.h"

#include <QMetaType>

#include <optional>

// Settings as test data columns, shared by the tests of the settings and of their draft.
Q_DECLARE_METATYPE(Tessaryn::MediaSettings)
Q_DECLARE_METATYPE(std::optional<Tessaryn::MediaSettings>)
