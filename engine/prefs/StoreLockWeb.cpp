#include "engine/prefs/StoreLock.h"

namespace engine {

// A browser origin runs one page of the game at a time; a second tab shares the same
// IndexedDB copy and is the player's own doing. Nothing to lock, and never a refusal.
std::unique_ptr<StoreLock> StoreLock::Acquire(const std::string&, Result& result, std::string&)
{
    result = Result::Taken;
    return std::unique_ptr<StoreLock>(new StoreLock(-1));
}

StoreLock::~StoreLock() = default;

}  // namespace engine
