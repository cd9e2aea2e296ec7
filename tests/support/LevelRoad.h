#pragma once
// The road of a level as a player walks it, step by step, through taps and drags only: the main
// scene after loading, the first story, the guide's level button, the level played to its
// result, the result pop-up, back to the map. Each step says what went wrong in `error`.
#include "tests/support/GameRun.h"
#include "tests/support/LevelBot.h"

#include <optional>
#include <string>

namespace e2e {

class LevelRoad {
public:
    explicit LevelRoad(GameRun& game) : game_(game) {}

    const std::string& Error() const { return error_; }
    const nlohmann::json& Last() const { return last_; }

    bool DumpNow()
    {
        std::optional<nlohmann::json> dump = game_.Dump();
        if (!dump) return Fail("the game stopped or hung before the dump");
        last_ = std::move(*dump);
        return true;
    }

    bool WaitScene(const std::string& scene, double timeoutSeconds = 60.0)
    {
        game_.Send({{"waitScene", scene}, {"timeout", timeoutSeconds}});
        if (!DumpNow()) return false;
        if (last_.value("scene", std::string()) != scene) return Fail("active scene is " + last_.value("scene", std::string()));
        return true;
    }

    bool WaitNode(const std::string& path, double timeoutSeconds = 10.0)
    {
        game_.Send({{"waitNode", path}, {"timeout", timeoutSeconds}});
        if (!DumpNow()) return false;
        return IsActive(path) || Fail(path + " is not on screen");
    }

    bool IsActive(const std::string& path) const
    {
        const nlohmann::json* node = FindNode(last_, path);
        return node && node->value("activeInHierarchy", false);
    }

    // Taps the story panel line by line until it has gone (one tap a second: the panel takes one).
    bool TapThroughStory(int maxTaps = 30)
    {
        for (int tap = 0; tap < maxTaps; ++tap) {
            if (!DumpNow()) return false;
            if (!IsActive(kStoryPanel)) return tap > 0 || Fail("no story panel on the main screen");
            game_.Send({{"tapNode", kStoryPanel}});
            game_.Send({{"wait", 1.1}});
        }
        return Fail("the story did not end after " + std::to_string(maxTaps) + " taps");
    }

    bool TapLevelButton(const std::string& button = "easylevelbtn")
    {
        game_.Send({{"tapNode", "UIManager/mainpanel/" + button}});
        return true;
    }

    // Plays until the win pop-up is up. A move that completes a layer needs its 0.3 s clear.
    // `quick`: a quick solution rather than the shortest (see NextDrag).
    bool PlayToWin(int maxMoves = 80, bool quick = false)
    {
        game_.Send({{"wait", 1.0}});  // the deal
        int looks = 0;
        for (int move = 0; move < maxMoves; ++move) {
            if (!DumpNow()) return false;
            if (IsActive(kWinPanel)) return true;
            std::string why;
            const std::optional<nlohmann::json> drag = NextDrag(ReadBoard(last_), why, 0.3, quick);
            // A sliding list brings every shelf round within its loop time (about 35 s).
            if (!drag && why == kOutOfSight && ++looks < kLooksForASlidingShelf) {
                --move;
                game_.Send({{"wait", 0.5}});
                continue;
            }
            looks = 0;
            if (!drag) {
                // A layer may be clearing or the result may be on its way.
                game_.Send({{"wait", 0.5}});
                if (!DumpNow()) return false;
                if (IsActive(kWinPanel)) return true;
                return Fail("move " + std::to_string(move) + ": " + why);
            }
            game_.Send(*drag);
            game_.Send({{"wait", 0.4}});
            ++moves_;
        }
        return Fail("no win after " + std::to_string(maxMoves) + " moves");
    }
    int MovesPlayed() const { return moves_; }

    // Waits on the level screen until the countdown has run out and the fail pop-up is up.
    bool WaitForLoss(double seconds)
    {
        game_.Send({{"wait", seconds}});
        game_.Send({{"waitNode", kFailPanel}, {"timeout", 30}});
        return DumpNow() && (IsActive(kFailPanel) || Fail("no fail pop-up"));
    }

    // Half-second looks for a sliding shelf a move needs to come into sight.
    static constexpr int kLooksForASlidingShelf = 80;
    static constexpr const char* kStoryPanel = "UIManager/StoryPanel";
    static constexpr const char* kWinPanel = "UIManager/LevelWinPanel";
    static constexpr const char* kFailPanel = "UIManager/LevelFailePanel";
    static constexpr const char* kHud = "UIManager/mainpanel";

private:
    bool Fail(std::string why)
    {
        error_ = std::move(why) + "\n--- game log ---\n" + game_.LogTail();
        return false;
    }

    GameRun& game_;
    nlohmann::json last_;
    std::string error_;
    int moves_ = 0;
};

}  // namespace e2e
