/*
 * Turns lines of JSON into checked commands and steps them one at a time in the gaps between
 * frames. Parse lets through only commands whose shape Check accepts, so the handlers read their
 * arguments without testing them again. BeforeFrame takes the next command from the list or the
 * stream and calls its handler through Continue, in gap after gap, until the handler reports that
 * it is done or has failed. A handler is entered afresh on each call, so its progress lives in
 * stage_, startClock_, from_, to_ and seconds_, which belong to the current command alone.
 */
#include "engine/platform/ScriptRunner.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/json/JsonCodec.h"
#include "engine/platform/StateDump.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/NodeScreenRect.h"
#include "engine/routine/Routine.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr double kDefaultTimeout = 10.0;
constexpr double kDefaultDrag = 0.5;
// Slack for clock sums that fall a hair short: a 0.1 s wait at 0.0999995 s counts as over, since
// adding 0.000001 passes 0.1.
constexpr double kEpsilon = 1e-6;

bool IsPoint(const Json& v) { return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number(); }

bool IsNonEmptyString(const Json& v) { return v.is_string() && !v.get<std::string>().empty(); }

// What a command's value and its extra fields must be; empty when fine.
std::string Check(const std::string& name, const Json& obj)
{
    // The key is there: Parse found the name among this object's own keys.
    const Json& v = obj.at(name);
    std::set<std::string> extras;
    if (name == "drag" || name == "dragNode") extras = {"seconds", "hold"};
    if (name == "pinch") extras = {"from", "to", "seconds"};
    if (name == "wheel") extras = {"at"};
    if (name == "waitScene" || name == "waitNode") extras = {"timeout"};
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        // A stray field is refused rather than ignored, so a misspelt option shows up: {"tap": [1,
        // 2], "hold": true} gives "'tap' does not take 'hold'".
        if (it.key() != name && !extras.count(it.key())) return fmt::format("'{}' does not take '{}'", name, it.key());
    }
    for (const std::string& extra : extras) {
        // The one extra that is a point, not a number; the wheel branch below checks it.
        if (extra == "at") continue;
        if (extra == "hold") {
            if (obj.contains(extra) && !obj[extra].is_boolean()) return "'hold' must be true or false";
            continue;
        }
        // Zero passes: a drag of 0 seconds jumps to its end in a single move.
        if (obj.contains(extra) && (!obj[extra].is_number() || obj[extra].get<double>() < 0.0)) {
            return extra == "seconds" || extra == "timeout" ? fmt::format("'{}' must be a non-negative number of seconds", extra)
                                                            : fmt::format("'{}' must be a non-negative number of pixels", extra);
        }
    }
    if (name == "wait") return v.is_number() && v.get<double>() >= 0.0 ? "" : "'wait' needs a non-negative number of seconds";
    if (name == "tap") return IsPoint(v) ? "" : "'tap' needs [x, y]";
    if (name == "pinch") {
        if (!IsPoint(v)) return "'pinch' needs a centre [x, y]";
        // RunPinch reads both distances without asking whether they exist, so they are required
        // here, unlike "seconds".
        if (!obj.contains("from") || !obj.contains("to")) return "'pinch' needs the finger distances 'from' and 'to'";
        return "";
    }
    if (name == "wheel") {
        if (!v.is_number()) return "'wheel' needs a number of notches";
        return !obj.contains("at") || IsPoint(obj["at"]) ? "" : "'wheel' takes 'at' as [x, y]";
    }
    if (name == "release") return IsPoint(v) ? "" : "'release' needs [x, y]";
    if (name == "drag")
        return v.is_array() && v.size() == 2 && IsPoint(v[0]) && IsPoint(v[1]) ? "" : "'drag' needs [[x1, y1], [x2, y2]]";
    if (name == "dragNode") {
        return v.is_array() && v.size() == 2 && IsNonEmptyString(v[0]) && IsNonEmptyString(v[1])
                   ? ""
                   : "'dragNode' needs [\"from path\", \"to path\"]";
    }
    if (name == "key") {
        if (!v.is_string()) return "'key' needs a key name";
        // RunPress takes KeyCode::None to mean a pointer press, so an unknown key name must not
        // get past this point.
        return KeyCodeFromName(v.get<std::string>()) != KeyCode::None ? ""
                                                                      : fmt::format("unknown key '{}'", v.get<std::string>());
    }
    if (name == "text") return v.is_string() ? "" : "'text' needs a string";
    // The range is tested as long long, before the handler narrows the value to int. "quit" below
    // does the same.
    if (name == "killBeforeCommit")
        return v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 1000000
                   ? ""
                   : "'killBeforeCommit' needs a number of commits 0..1000000";
    if (name == "quit")
        return v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 255 ? ""
                                                                                             : "'quit' needs an exit code 0..255";
    // What remains takes a name or a path: tapNode, loadScene, waitScene, waitNode, screenshot and
    // dump. A new command without a branch of its own ends up here too.
    return IsNonEmptyString(v) ? "" : fmt::format("'{}' needs a non-empty string", name);
}

// Needs a value that IsPoint has accepted; it does not look at the size or the types itself.
glm::vec2 Point(const Json& v) { return {v[0].get<float>(), v[1].get<float>()}; }

}  // namespace

std::optional<ScriptRunner::Command> ScriptRunner::Parse(const std::string& text, int line, std::string& error)
{
    // Callers tell a blank line from a bad one by this string alone, so text left from an earlier
    // line would turn a blank line into a failure.
    error.clear();
    // An empty line passes as well, and '\r' counts as blank so that files with CRLF line ends
    // keep their empty lines.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; })) return std::nullopt;
    if (text.find('\0') != std::string::npos) {
        error = fmt::format("script line {}: contains a NUL byte", line);
        return std::nullopt;
    }
    // Comes before the parse, so a line nested too deep is refused before any value is built from
    // it.
    if (!::engine::json::NestingWithin(text)) {
        error = fmt::format("script line {}: nested deeper than {} levels", line, ::engine::json::kMaxNestingDepth);
        return std::nullopt;
    }
    // With exceptions switched off, bad text comes back as a discarded value, which the next test
    // catches.
    const Json obj = Json::parse(text, nullptr, false);
    if (obj.is_discarded()) {
        error = fmt::format("script line {}: not valid JSON", line);
        return std::nullopt;
    }
    if (!obj.is_object()) {
        error = fmt::format("script line {}: a command is a JSON object", line);
        return std::nullopt;
    }
    // Only keys with a handler count as commands; the others are left for Check. {"drag": …,
    // "seconds": 1} thus yields one name. A new command must not share its name with an extra
    // field such as "from" or "at", or lines using that field would be refused as two commands.
    std::vector<std::string> names;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (HandlerOf(it.key())) names.push_back(it.key());
    }
    if (names.empty()) {
        // The object keeps its keys sorted, so this is the first key in alphabetical order, not
        // the first one written.
        const std::string first = obj.empty() ? std::string("{}") : obj.begin().key();
        error = fmt::format("script line {}: unknown command '{}'", line, first);
        return std::nullopt;
    }
    if (names.size() > 1) {
        error = fmt::format("script line {}: one command a line ('{}' and '{}')", line, names[0], names[1]);
        return std::nullopt;
    }
    if (std::string problem = Check(names[0], obj); !problem.empty()) {
        error = fmt::format("script line {}: {}", line, problem);
        return std::nullopt;
    }
    return Command{line, names[0], obj};
}

std::unique_ptr<ScriptRunner> ScriptRunner::FromLines(const std::vector<std::string>& lines, std::string& error)
{
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<ScriptRunner> runner(new ScriptRunner());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines count from 1 and blank ones are included, so the number in a message matches the
        // line in the file.
        auto command = Parse(lines[i], static_cast<int>(i) + 1, error);
        // The error is tested, not the optional, which is also empty for a blank line. One bad
        // line discards the whole script before anything has run.
        if (!error.empty()) return nullptr;
        if (command) runner->commands_.push_back(std::move(*command));
    }
    return runner;
}

std::unique_ptr<ScriptRunner> ScriptRunner::FromFile(const std::string& file, std::string& error)
{
    std::error_code ignored;
    // Some platforms let a directory be opened as a stream; it would then read as an empty script
    // and finish without an error.
    if (std::filesystem::is_directory(file, ignored)) {
        error = fmt::format("script {} is a directory", file);
        return nullptr;
    }
    std::ifstream in(file);
    if (!in) {
        error = fmt::format("script {} cannot be read", file);
        return nullptr;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return FromLines(lines, error);
}

std::unique_ptr<ScriptRunner> ScriptRunner::FromStream(std::istream& input)
{
    std::unique_ptr<ScriptRunner> runner(new ScriptRunner());
    // Only the address is kept: the stream must outlive the runner.
    runner->stream_ = &input;
    return runner;
}

bool ScriptRunner::NextCommand()
{
    // No stream means the script was checked whole beforehand, so this branch cannot fail, only
    // run out.
    if (!stream_) {
        if (next_ >= commands_.size()) return false;
        current_ = commands_[next_++];
        return true;
    }
    for (std::string line; std::getline(*stream_, line);) {
        ++streamLine_;
        std::string error;
        auto command = Parse(line, streamLine_, error);
        // A streamed line is checked only when its turn comes, so the commands before it have
        // already run. Parse has put the line number into the text, so it goes to error_ as it is,
        // not through Fail.
        if (!error.empty()) {
            error_ = error;
            exitCode_ = kErrorExitCode;
            return false;
        }
        if (command) {
            current_ = std::move(command);
            return true;
        }
    }
    return false;
}

// Ends the run for good, since BeforeFrame refuses to go on once error_ is set. Dropping current_
// also destroys the command that a handler's `c` and `v` refer to, so a handler must return right
// after calling this, or after a NodeCentre that came back empty.
ScriptRunner::Status ScriptRunner::Fail(const std::string& message)
{
    error_ = fmt::format("script line {}: {}", current_ ? current_->line : 0, message);
    exitCode_ = kErrorExitCode;
    current_.reset();
    return Status::Failed;
}

ScriptRunner::Status ScriptRunner::BeforeFrame()
{
    if (!error_.empty()) return Status::Failed;
    for (;;) {
        if (!current_) {
            // NextCommand returns false both at the end of the script and on a bad streamed line;
            // error_ tells the two apart.
            if (!NextCommand()) return error_.empty() ? Status::Finished : Status::Failed;
            // Each command starts at stage 0 with its own clock; the handlers count on both.
            stage_ = 0;
            startClock_ = RoutineScheduler::RealClock();
        }
        const Status s = Continue();
        // On RunFrame the command stays in current_, so the next call resumes it at the stage it
        // reached.
        if (s != Status::Finished) return s;
        // Finished means "this command is done": go on with the next one in the same gap.
        if (current_) current_.reset();
        // Tested after each command, so lines that follow a "quit" are not started in this call.
        if (quit_) return Status::Finished;
    }
}

// Reports its own failure through Fail, so a caller that gets nullopt has only to return Failed.
std::optional<glm::vec2> ScriptRunner::NodeCentre(const std::string& path)
{
    Node* node = SceneManager::FindNode(path);
    if (!node) {
        Fail(fmt::format("no node {}", path));
        return std::nullopt;
    }
    const auto rect = NodeScreenRect::Resolve(*node);
    if (!rect) {
        Fail(fmt::format("no screen rect for {}", path));
        return std::nullopt;
    }
    return rect->Center();
}

// --- The commands: one handler each, stepped once per gap between frames -------------------

// Every command's handler, by name: the one list of what a script may say.
const ScriptRunner::Handler* ScriptRunner::HandlerOf(const std::string& name)
{
    // Parse uses this table to recognise commands, so an entry here is enough to make a name
    // known; its value and extras still need their rules in Check. The table is built once and
    // never changes, which keeps the returned pointers valid.
    static const std::map<std::string, Handler, std::less<>> handlers = {
        {"wait", &ScriptRunner::RunWait},           {"text", &ScriptRunner::RunText},
        {"tap", &ScriptRunner::RunPress},           {"tapNode", &ScriptRunner::RunPress},
        {"key", &ScriptRunner::RunPress},           {"drag", &ScriptRunner::RunDrag},
        {"dragNode", &ScriptRunner::RunDrag},       {"release", &ScriptRunner::RunRelease},
        {"pinch", &ScriptRunner::RunPinch},         {"wheel", &ScriptRunner::RunWheel},
        {"loadScene", &ScriptRunner::RunLoadScene}, {"waitScene", &ScriptRunner::RunWaitFor},
        {"waitNode", &ScriptRunner::RunWaitFor},    {"screenshot", &ScriptRunner::RunScreenshot},
        {"dump", &ScriptRunner::RunDump},           {"killBeforeCommit", &ScriptRunner::RunKillBeforeCommit},
        {"quit", &ScriptRunner::RunQuit},
    };
    const auto it = handlers.find(name);
    return it == handlers.end() ? nullptr : &it->second;
}

ScriptRunner::Status ScriptRunner::Continue()
{
    const Command& c = *current_;
    const Handler* handler = HandlerOf(c.name);
    if (!handler) return Fail(fmt::format("unknown command '{}'", c.name));
    // Elapsed time runs from startClock_, which the drag and pinch handlers set anew when they
    // press.
    return (this->*(*handler))(c, c.args.at(c.name), RoutineScheduler::RealClock() - startClock_);
}

ScriptRunner::Status ScriptRunner::RunWait(const Command&, const Json& v, double elapsed)
{
    // A wait of 0 is over at once and takes no frame.
    return elapsed + kEpsilon >= v.get<double>() ? Status::Finished : Status::RunFrame;
}

ScriptRunner::Status ScriptRunner::RunText(const Command&, const Json& v, double)
{
    // The first call types and asks for a frame, the second only ends the command, so the next
    // command starts after a frame has seen the text.
    if (stage_++ == 0) {
        Input::InjectText(v.get<std::string>());
        return Status::RunFrame;
    }
    return Status::Finished;
}

// tap, tapNode, key: down one frame, up the next.
ScriptRunner::Status ScriptRunner::RunPress(const Command& c, const Json& v, double)
{
    // The target is looked up only before the press and kept in from_, so the release lands on the
    // same point even if the node moves in between.
    if (stage_ == 0) {
        if (c.name == "tap") {
            from_ = Point(v);
        } else if (c.name == "tapNode") {
            const auto centre = NodeCentre(v.get<std::string>());
            if (!centre) return Status::Failed;
            from_ = *centre;
        }
    }
    const KeyCode key = c.name == "key" ? KeyCodeFromName(v.get<std::string>()) : KeyCode::None;
    // Three calls but two frames: down, up, then an end that takes no frame of its own.
    switch (stage_++) {
    case 0:
        if (key != KeyCode::None)
            Input::InjectKeyDown(key);
        else
            Input::InjectPointerDown(from_);
        return Status::RunFrame;
    case 1:
        if (key != KeyCode::None)
            Input::InjectKeyUp(key);
        else
            Input::InjectPointerUp(from_);
        return Status::RunFrame;
    default:
        return Status::Finished;
    }
}

// drag, dragNode: press, move every frame for the drag's seconds, release (unless held).
ScriptRunner::Status ScriptRunner::RunDrag(const Command& c, const Json& v, double elapsed)
{
    switch (stage_) {
    case 0: {
        if (c.name == "drag") {
            from_ = Point(v[0]);
            to_ = Point(v[1]);
        } else {
            // Both nodes are found before the press, so a missing one fails the drag without
            // leaving the pointer down.
            const auto a = NodeCentre(v[0].get<std::string>());
            if (!a) return Status::Failed;
            const auto b = NodeCentre(v[1].get<std::string>());
            if (!b) return Status::Failed;
            from_ = *a;
            to_ = *b;
        }
        // Indexing a const JSON object with a missing key is undefined, hence the contains test
        // first.
        seconds_ = c.args.contains("seconds") ? c.args["seconds"].get<double>() : kDefaultDrag;
        Input::InjectPointerDown(from_);
        startClock_ = RoutineScheduler::RealClock();
        stage_ = 1;
        return Status::RunFrame;
    }
    case 1: {
        // The share of the way covered: 0.25 s into a 0.5 s drag gives about 0.5, the midpoint.
        // The cap stops a long frame from overshooting, and zero seconds skips the division.
        const double t = seconds_ <= 0.0 ? 1.0 : std::min(1.0, (elapsed + kEpsilon) / seconds_);
        Input::InjectPointerMove(from_ + (to_ - from_) * static_cast<float>(t));
        // The move to the end gets a frame of its own before the release.
        if (t >= 1.0) stage_ = 2;
        return Status::RunFrame;
    }
    case 2:
        // A held drag keeps the pointer down at the end; "release" lets it go.
        if (c.args.value("hold", false)) return Status::Finished;
        Input::InjectPointerUp(to_);
        stage_ = 3;
        return Status::RunFrame;
    default:
        return Status::Finished;
    }
}

ScriptRunner::Status ScriptRunner::RunRelease(const Command&, const Json& v, double)
{
    // The second call comes after the frame that saw the release, and only ends the command.
    if (stage_ != 0) return Status::Finished;
    Input::InjectPointerUp(Point(v));
    stage_ = 1;
    return Status::RunFrame;
}

// Fingers 1 and 2 (never the mouse), level on either side of the centre.
ScriptRunner::Status ScriptRunner::RunPinch(const Command& c, const Json& v, double elapsed)
{
    const glm::vec2 centre = Point(v);
    const auto fingers = [&](double distance) {
        // Half the distance goes to each side: 100 px about (200, 300) puts the fingers at (150,
        // 300) and (250, 300).
        const glm::vec2 half(static_cast<float>(distance) * 0.5f, 0.0f);
        return std::pair{centre - half, centre + half};
    };
    const double from = c.args["from"].get<double>();
    const double to = c.args["to"].get<double>();
    switch (stage_) {
    case 0: {
        seconds_ = c.args.contains("seconds") ? c.args["seconds"].get<double>() : kDefaultDrag;
        const auto [a, b] = fingers(from);
        Input::InjectPointerDown(a, 1);
        Input::InjectPointerDown(b, 2);
        startClock_ = RoutineScheduler::RealClock();
        stage_ = 1;
        return Status::RunFrame;
    }
    case 1: {
        const double t = seconds_ <= 0.0 ? 1.0 : std::min(1.0, (elapsed + kEpsilon) / seconds_);
        // The distance is interpolated, not the points: from 100 to 300 at t = 0.5 gives 200, so
        // each finger is 100 px from the centre.
        const auto [a, b] = fingers(from + (to - from) * t);
        Input::InjectPointerMove(a, 1);
        Input::InjectPointerMove(b, 2);
        if (t >= 1.0) stage_ = 2;
        return Status::RunFrame;
    }
    case 2: {
        const auto [a, b] = fingers(to);
        Input::InjectPointerUp(a, 1);
        Input::InjectPointerUp(b, 2);
        stage_ = 3;
        return Status::RunFrame;
    }
    default:
        return Status::Finished;
    }
}

ScriptRunner::Status ScriptRunner::RunWheel(const Command& c, const Json& v, double)
{
    if (stage_++ == 0) {
        // The move goes in before the scroll so that the notches apply at the new place; without
        // "at" the pointer stays where it was.
        if (c.args.contains("at")) Input::InjectPointerMove(Point(c.args["at"]), 0);
        Input::InjectScroll(v.get<float>());
        return Status::RunFrame;
    }
    return Status::Finished;
}

ScriptRunner::Status ScriptRunner::RunLoadScene(const Command&, const Json& v, double)
{
    const std::string name = v.get<std::string>();
    if (stage_++ == 0) {
        SceneManager::LoadScene(name);
        return Status::RunFrame;
    }
    // Judged one frame after the request, by the active scene's name: if the switch did not
    // happen, the old name is still there.
    if (SceneManager::GetActiveScene().Name() != name) return Fail(fmt::format("scene {} could not be loaded", name));
    return Status::Finished;
}

// waitScene, waitNode: frames until the scene is active or the node is shown, or the timeout.
ScriptRunner::Status ScriptRunner::RunWaitFor(const Command& c, const Json& v, double elapsed)
{
    const std::string target = v.get<std::string>();
    bool reached = false;
    if (c.name == "waitScene") {
        reached = SceneManager::GetActiveScene().Name() == target;
    } else {
        const Node* node = SceneManager::FindNode(target);
        // Existing is not enough: a node that is inactive, or sits under an inactive parent, keeps
        // the wait going.
        reached = node && node->ActiveInHierarchy();
    }
    // Comes before the timeout test, so a target that appears just as time runs out still counts.
    // With a timeout of 0 the target is looked for once and no frame is run.
    if (reached) return Status::Finished;
    const double timeout = c.args.contains("timeout") ? c.args["timeout"].get<double>() : kDefaultTimeout;
    if (elapsed + kEpsilon < timeout) return Status::RunFrame;
    if (c.name == "waitScene") {
        return Fail(fmt::format("timed out after {} s waiting for scene {} (active: {})", timeout, target,
                                SceneManager::GetActiveScene().Name()));
    }
    return Fail(fmt::format("timed out after {} s waiting for node {}", timeout, target));
}

ScriptRunner::Status ScriptRunner::RunScreenshot(const Command&, const Json& v, double)
{
    const std::string file = v.get<std::string>();
    if (const std::string problem = RegularFileTargetProblem(file); !problem.empty()) return Fail("screenshot " + problem);
    // Calling an empty std::function would throw, so a run with no writer set fails with a message
    // instead.
    if (!screenshot_) return Fail("no renderer to take a screenshot with");
    if (!screenshot_(file)) return Fail(fmt::format("screenshot {} could not be written", file));
    return Status::Finished;
}

ScriptRunner::Status ScriptRunner::RunDump(const Command&, const Json& v, double)
{
    std::string problem;
    // The dump takes no frame, so it shows the state as the commands before it left it.
    if (!WriteStateDump(v.get<std::string>(), problem)) return Fail(problem);
    return Status::Finished;
}

ScriptRunner::Status ScriptRunner::RunKillBeforeCommit(const Command&, const Json& v, double)
{
    // Fits an int because Check caps the number at 1000000.
    PlayerPrefs::KillBeforeCommit(v.get<int>());
    return Status::Finished;
}

ScriptRunner::Status ScriptRunner::RunQuit(const Command&, const Json& v, double)
{
    // BeforeFrame reads this flag once the command is done and ends the script there, with the
    // exit code set below.
    quit_ = true;
    exitCode_ = v.get<int>();
    return Status::Finished;
}

}  // namespace engine
