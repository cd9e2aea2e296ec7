/*
 * Plays the host's side of the channel: what the game sends goes into one log in order, and
 * replies travel back through the channel to the bridge's node.
 */
#include "tests/support/ScriptedHost.h"

#include "host/AdManager.h"

ScriptedHost::ScriptedHost() { engine::HostChannel::SetCurrent(this); }

ScriptedHost::~ScriptedHost()
{
    // Gives up the channel only while this host still holds it, so that destroying an older host
    // does not unseat one installed later.
    if (engine::HostChannel::Current() == this) engine::HostChannel::SetCurrent(nullptr);
}

void ScriptedHost::Call(std::string_view method, const std::vector<std::string>& args)
{
    calls_.push_back({std::string(method), args});
    // The call is already logged here, so a method without a scripted answer is still counted.
    const auto answer = autoAnswers.find(std::string(method));
    if (answer != autoAnswers.end()) Answer(answer->second.first, answer->second.second);
}

std::string ScriptedHost::Query(std::string_view method, const std::vector<std::string>& args)
{
    calls_.push_back({std::string(method), args});
    return method == "getLanguage" ? deviceLanguage : std::string();
}

void ScriptedHost::Answer(const std::string& operation, const std::string& argument)
{
    engine::HostChannel::Deliver(AdManager::kNodeName, operation, argument);
}

int ScriptedHost::CountOf(std::string_view method) const
{
    int count = 0;
    for (const auto& call : calls_) count += call.method == method ? 1 : 0;
    return count;
}

std::vector<std::string> ScriptedHost::LastArgs(std::string_view method) const
{
    // Searching from the back finds the newest call first.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->method == method) return it->args;
    }
    return {};
}
