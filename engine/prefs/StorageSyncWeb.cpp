#include "engine/prefs/StorageSync.h"

#include <emscripten/emscripten.h>

namespace engine {

// One copy into IndexedDB for all the writes of a frame: the first write queues it, the copy
// runs once the frame has returned to the browser. The page host copies again on page hide.
void PersistStorage()
{
    // clang-format off
    EM_ASM({
        if (Module.storageSyncQueued) return;
        Module.storageSyncQueued = true;
        setTimeout(function() {
            Module.storageSyncQueued = false;
            FS.syncfs(false, function(error) {
                if (error) console.error("PlayerPrefs: could not copy the store into IndexedDB: " + error);
            });
        }, 0);
    });
    // clang-format on
}

}  // namespace engine
