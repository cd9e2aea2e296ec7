#pragma once
// Small steps every level pop-up repeats: reach the player's data, open a panel (a run's panel
// through ILevelRunPanel::ShowRunPanel), close a panel by its own name, fill "|param1|" into a
// language text.
#include "level/LevelPanelInfo.h"

#include <memory>
#include <string>

class GameDataManager;
struct PlayerData;

namespace engine {
class Component;
class Node;
}  // namespace engine

namespace PopupUtils {

// The live data manager; null (one log line naming `who`) when there is none.
GameDataManager* Data(const char* who);
PlayerData* Player(const char* who);

// Opens the panel at once; null when there is no panel system or no template.
engine::Node* ShowPanel(const std::string& name);
// Destroys the panel the component sits on, by the panel's own name.
void ClosePanel(const engine::Component& panel);
void ClosePanel(const std::string& name);

// The language text with "|param1|" replaced by value.
std::string TextWithParam(int textId, const std::string& value);

}  // namespace PopupUtils
