#pragma once

#include <QString>

namespace Zorvel {

// A running instance's claim on the database it works with. A launch that finds the
// database held tells by the claim who holds it: an instance that runs (in another
// login of the same user) keeps the database for as long as it runs, while one that
// is ending (its quit went ahead, a restart) lets go of it in a moment. The claim is a
// lock on a file beside the database, "<database>.claim", which the system drops with
// the process. Where that file cannot be made, nobody holds the claim.
class DatabaseClaim {
public:
    // Takes the claim on the database at the path, unless another process holds it.
    explicit DatabaseClaim(const QString &databasePath);
    ~DatabaseClaim();
    DatabaseClaim(const DatabaseClaim &) = delete;
    DatabaseClaim &operator=(const DatabaseClaim &) = delete;

    // Another process holds the claim: an instance that runs with the database.
    bool isHeldElsewhere() const { return m_heldElsewhere; }

private:
    int m_file = -1;
    bool m_heldElsewhere = false;
};

} // namespace Zorvel
