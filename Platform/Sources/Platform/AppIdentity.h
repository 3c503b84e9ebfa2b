#pragma once

namespace Platform {

// The application's reverse-DNS identifier. It names the log subsystem of the
// application's loggers, the database folder, the custom-icon attribute and the
// tab MIME types, so every module takes it from here.
inline constexpr char appIdentifier[] = "org.tessaryn.Tessaryn";

// The product name, used for folders under the data, state and config homes.
inline constexpr char appName[] = "Tessaryn";

} // namespace Platform
