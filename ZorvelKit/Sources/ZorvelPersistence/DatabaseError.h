#pragma once

#include <stdexcept>
#include <string>

namespace Zorvel {

// A database failure raised by our own layer (migrations, record decoding).
// Failures reported by SQLite itself arrive as SQLite::Exception; both derive
// from std::runtime_error, so callers catch std::exception and log what().
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Zorvel
