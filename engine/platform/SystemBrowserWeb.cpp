#include "engine/platform/SystemBrowser.h"

#include "engine/core/Log.h"

#include <emscripten/emscripten.h>

namespace engine {

// A new tab, without a way back into the game's page. A blocked pop-up returns no window.
bool OpenInSystemBrowser(const std::string& url)
{
    // clang-format off
    const int opened = EM_ASM_INT({
        var tab = window.open(UTF8ToString($0), "_blank");
        if (!tab) return 0;
        tab.opener = null;
        return 1;
    }, url.c_str());
    // clang-format on
    if (!opened) Log::Error("OpenURL: the browser did not open a tab (pop-up blocked?)");
    return opened != 0;
}

void ReapSystemBrowsers() {}

}  // namespace engine
