#pragma once
// The test's sound device: once installed as SoundManager's output (until it goes), it records
// what the game asks of it instead of playing. Every clip exists unless `available` names the ones
// that do.
#include "framework/SoundManager.h"
#include "framework/SoundOutput.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RecordingSoundOutput : public SoundOutput {
public:
    RecordingSoundOutput() = default;
    ~RecordingSoundOutput() override { SoundManager::SetOutput(nullptr); }
    void Install() { SoundManager::SetOutput(this); }
    RecordingSoundOutput(const RecordingSoundOutput&) = delete;
    RecordingSoundOutput& operator=(const RecordingSoundOutput&) = delete;

    bool IsPlaying() override { return playing; }
    void PlayMusic() override
    {
        calls.push_back("music");
        playing = true;
    }
    void Stop() override
    {
        calls.push_back("stop");
        playing = false;
    }
    Clip LoadClip(const std::string& path) override
    {
        ++loads[path];
        if (available && std::find(available->begin(), available->end(), path) == available->end()) return nullptr;
        return std::make_shared<const std::string>(path);
    }
    void PlayOneShot(const Clip& clip) override
    {
        const std::string& path = *static_cast<const std::string*>(clip.get());
        calls.push_back("shot:" + path);
        shots.push_back(path);
    }

    // Whether the source is sounding, as the game sees it (a test may set it).
    bool playing = false;
    // "music", "stop" and "shot:<path>", in order.
    std::vector<std::string> calls;
    // The paths of the effects played, in order.
    std::vector<std::string> shots;
    std::map<std::string, int> loads;
    std::optional<std::vector<std::string>> available;
};
