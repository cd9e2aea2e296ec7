#pragma once
// Drives the game from a script of JSON Lines, one command a line, run in order between frames.
// Game time passes only through waits and the commands' own frames:
//   {"wait": s}                                   frames until s seconds (unscaled) have passed
//   {"tap": [x, y]}                               press one frame, release the next (canvas px, top left)
//   {"tapNode": "path"}                           tap the centre of the node's screen rect
//   {"drag": [[x1, y1], [x2, y2]], "seconds": s}  press, move every frame for s seconds, release
//   {"dragNode": ["from", "to"], "seconds": s}    drag between two nodes' centres
//                                                 (either drag with "hold": true keeps the pointer
//                                                 down at the end, for a look mid-drag)
//   {"release": [x, y]}                           let a held pointer go there (one frame)
//   {"key": "Escape"}                             key down one frame, up the next
//   {"text": "名前"}                               typed into the focused text field (one frame)
//   {"pinch": [x, y], "from": d1, "to": d2, "seconds": s}
//                                                 two fingers level about (x, y), d1 px apart,
//                                                 moved every frame to d2 px apart over s seconds
//   {"wheel": n, "at": [x, y]}                    the pointer to (x, y), then n wheel notches
//                                                 (positive away from the player)
//   {"loadScene": "LevelScene"}                   load and run the frame that switches
//   {"waitScene": "MainScene", "timeout": s}      frames until that scene is active
//   {"waitNode": "path", "timeout": s}            frames until the node exists and is active in the hierarchy
//   {"screenshot": "file.png"}                    the last frame as PNG
//   {"dump": "file.json"}                         the state dump (StateDump.h)
//   {"quit": code}                                stop with that exit code
//   {"killBeforeCommit": n}                       test builds: the process kills itself just
//                                                 before the n-th store commit from now (0 disarms)
// Node paths start at a root of the active scene or of the persistent scene. A timeout defaults
// to 10 s, a drag or a pinch to 0.5 s. A malformed line, an unknown command, a missing node or a timed-out
// wait stops the run with an error naming the line (exit code 2).
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ScriptRunner {
public:
    enum class Status { RunFrame, Finished, Failed };
    static constexpr int kErrorExitCode = 2;

    // A file is read and checked whole before anything runs; "-" reads standard input line by
    // line, as the lines arrive (the game stays frozen while it waits for one).
    static std::unique_ptr<ScriptRunner> FromFile(const std::string& file, std::string& error);
    static std::unique_ptr<ScriptRunner> FromStream(std::istream& input);
    static std::unique_ptr<ScriptRunner> FromLines(const std::vector<std::string>& lines, std::string& error);

    // Runs commands until one needs a frame (RunFrame: step one frame, then call again), the
    // script ends (Finished) or fails (Failed).
    Status BeforeFrame();
    int ExitCode() const { return exitCode_; }
    const std::string& Error() const { return error_; }

    // How "screenshot" writes the last frame; false when it could not.
    void SetScreenshotWriter(std::function<bool(const std::string& file)> writer) { screenshot_ = std::move(writer); }

    struct Command {
        int line = 0;
        std::string name;
        nlohmann::json args;
    };
    // Parses and checks one line; nullopt with `error` for a bad one, and for a blank line with
    // an empty error.
    static std::optional<Command> Parse(const std::string& text, int line, std::string& error);

private:
    ScriptRunner() = default;
    bool NextCommand();
    std::optional<glm::vec2> NodeCentre(const std::string& path);
    Status Fail(const std::string& message);
    // Steps the current command through its handler.
    Status Continue();

    // One command's step: called once per gap between frames until it no longer asks for a
    // frame. `v` is the command's value, `elapsed` the real seconds since it (or its stage) began.
    using Handler = Status (ScriptRunner::*)(const Command& c, const nlohmann::json& v, double elapsed);
    static const Handler* HandlerOf(const std::string& name);
    Status RunWait(const Command& c, const nlohmann::json& v, double elapsed);
    Status RunText(const Command& c, const nlohmann::json& v, double elapsed);
    Status RunPress(const Command& c, const nlohmann::json& v, double elapsed);
    Status RunDrag(const Command& c, const nlohmann::json& v, double elapsed);
    Status RunRelease(const Command& c, const nlohmann::json& v, double elapsed);
    Status RunPinch(const Command& c, const nlohmann::json& v, double elapsed);
    Status RunWheel(const Command& c, const nlohmann::json& v, double elapsed);
    Status RunLoadScene(const Command& c, const nlohmann::json& v, double elapsed);
    Status RunWaitFor(const Command& c, const nlohmann::json& v, double elapsed);
    Status RunScreenshot(const Command& c, const nlohmann::json& v, double elapsed);
    Status RunDump(const Command& c, const nlohmann::json& v, double elapsed);
    Status RunKillBeforeCommit(const Command& c, const nlohmann::json& v, double elapsed);
    Status RunQuit(const Command& c, const nlohmann::json& v, double elapsed);

    std::vector<Command> commands_;
    std::size_t next_ = 0;
    std::istream* stream_ = nullptr;
    int streamLine_ = 0;

    std::optional<Command> current_;
    int stage_ = 0;
    double startClock_ = 0.0;
    glm::vec2 from_{0.0f};
    glm::vec2 to_{0.0f};
    double seconds_ = 0.0;

    std::function<bool(const std::string&)> screenshot_;
    int exitCode_ = 0;
    bool quit_ = false;
    std::string error_;
};

}  // namespace engine
