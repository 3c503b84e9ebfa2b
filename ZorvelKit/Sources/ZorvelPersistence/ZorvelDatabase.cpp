#include "ZorvelPersistence/ZorvelDatabase.h"

#include <cstdlib>

namespace Zorvel {
namespace {

// Written once during start-up on the GUI thread and only read afterwards.
std::shared_ptr<DatabaseWriter> &opened()
{
    static std::shared_ptr<DatabaseWriter> writer;
    return writer;
}

std::optional<QString> &notKept()
{
    static std::optional<QString> reason;
    return reason;
}

} // namespace

std::shared_ptr<DatabaseWriter> ZorvelDatabase::writer()
{
    if (!opened())
        std::abort(); // read before start-up opened the database: a programming error
    return opened();
}

void ZorvelDatabase::open(std::shared_ptr<DatabaseWriter> writer, std::optional<QString> notKeptReason)
{
    opened() = std::move(writer);
    notKept() = std::move(notKeptReason);
}

std::optional<QString> ZorvelDatabase::notKeptReason()
{
    return notKept();
}

void ZorvelDatabase::announceEnding()
{
    if (opened())
        opened()->giveUpClaim();
}

} // namespace Zorvel
