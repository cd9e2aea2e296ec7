#pragma once
// The Android host as tests play it: records every call the game makes, answers "getLanguage"
// with a chosen code, answers chosen methods at once (queued like a real host's answers) and
// sends any callback on command.
#include "host/HostQueryChannel.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class ScriptedHost final : public HostQueryChannel {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
    };

    ScriptedHost();
    ~ScriptedHost() override;

    void Call(std::string_view method, const std::vector<std::string>& args) override;
    std::string Query(std::string_view method, const std::vector<std::string>& args) override;

    // What "getLanguage" returns.
    std::string deviceLanguage = "en";
    // method -> (callback operation, argument) sent whenever the game calls it.
    std::map<std::string, std::pair<std::string, std::string>> autoAnswers;

    // Queues a callback on the bridge's node.
    static void Answer(const std::string& operation, const std::string& argument = {});

    const std::vector<struct Call>& Calls() const { return calls_; }
    int CountOf(std::string_view method) const;
    // The arguments of the last call of that method; empty when it was never called.
    std::vector<std::string> LastArgs(std::string_view method) const;

private:
    std::vector<struct Call> calls_;
};
