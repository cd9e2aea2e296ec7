#pragma once
// What a pop-up that reads or changes a level run (win, fail, pause, quit, the confirmations)
// implements to receive the run's record, and the one way a run is handed to its panel.
#include <memory>
#include <string>

struct LevelPanelInfo;

namespace engine {
class Node;
}

class ILevelRunPanel {
public:
    virtual ~ILevelRunPanel() = default;
    virtual void SetPanelInfo(std::shared_ptr<LevelPanelInfo> info) = 0;

    // Opens the panel `name` at once and hands `info` to every ILevelRunPanel on its root. Null
    // (one log line when there is no panel system) when it could not be opened.
    static engine::Node* ShowRunPanel(const std::string& name, const std::shared_ptr<LevelPanelInfo>& info);
};
