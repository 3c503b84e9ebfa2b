#pragma once

#include <QString>

#include <optional>

namespace Probewell {

// The role names an inspector shows, for an AT-SPI role number: one fixed
// table, "AXUnknown" for every role it does not list.
struct AXRoleName {
    QString role;
    std::optional<QString> subrole;
};

AXRoleName axRoleName(int atspiRole);

} // namespace Probewell
