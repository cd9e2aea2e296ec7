#include "engine/prefs/StorageSync.h"

namespace engine {

void PersistStorage() {}

}  // namespace engine
