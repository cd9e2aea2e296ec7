#pragma once
// A host channel that can also answer a call at once with a text ("getLanguage" returns the
// device language while the game waits). The engine's HostChannel only queues answers for later,
// so the game's hosts (the desktop host, the test host, the Android bridge) implement this.
#include "engine/platform/HostChannel.h"

#include <string>
#include <string_view>
#include <vector>

class HostQueryChannel : public engine::HostChannel {
public:
    virtual std::string Query(std::string_view method, const std::vector<std::string>& args) = 0;
};
