// The command line, scripts and dumps: in process against a small scene, and through the real
// shelftown executable.
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/AppOptions.h"
#include "engine/platform/Device.h"
#include "engine/platform/HostChannel.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/StateDump.h"
#include "engine/render/NodeScreenRect.h"
#include "engine/routine/Routine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include <unistd.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(CommandLineTest, ParsesEveryOptionAndRejectsBadOnes)
{
    // errorPart is read only for rows that must fail.
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string errorPart;
    };
    const Case cases[] = {
        {{}, true, ""},
        {{"--headless", "--frames", "10", "--dt", "0.02", "--screenshot", "/tmp/a.png"}, true, ""},
        {{"--assets", "A", "--data-dir", "D", "--server", "http://x", "--settings", "s.json", "--lang", "ja", "--seed", "42"},
         true,
         ""},
        {{"--script", "-"}, true, ""},
        {{"--size", "360x640"}, true, ""},
        {{"--help"}, true, ""},
        {{"--frobnicate"}, false, "unknown option '--frobnicate'"},
        {{"--frames"}, false, "--frames"},
        {{"--frames", "0"}, false, "--frames"},
        {{"--frames", "ten"}, false, "--frames"},
        {{"--dt", "-1"}, false, "--dt"},
        {{"--dt", "nan"}, false, "--dt"},
        {{"--seed", "-3"}, false, "--seed"},
        {{"--size", "big"}, false, "--size"},
        {{"--assets"}, false, "--assets needs a value"},
        {{"headless"}, false, "unknown option"},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine p = ParseCommandLine(c.args);
        // The first row has no arguments, and args[0] on an empty vector would be undefined.
        EXPECT_EQ(p.ok, c.ok) << (c.args.empty() ? "" : c.args[0]);
        if (!c.ok) {
            EXPECT_NE(p.error.find(c.errorPart), std::string::npos) << p.error;
        }
    }
    const AppOptions o = ParseCommandLine({"--headless", "--frames", "10", "--dt", "0.02", "--seed", "42", "--lang", "ja",
                                           "--size", "360x640", "--script", "s.jsonl"})
                             .options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 10);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.lang, "ja");
    EXPECT_EQ(o.width, 360);
    EXPECT_EQ(o.height, 640);
    EXPECT_EQ(o.scriptFile, "s.jsonl");
    const AppOptions d = ParseCommandLine(std::vector<std::string>{}).options;
    EXPECT_FALSE(d.headless);
    // A default step exists even when FixedStep is false. Giving --dt is what makes a windowed run
    // use a fixed step.
    EXPECT_FLOAT_EQ(d.dt, 1.0f / 60.0f);
    // A window steps real time unless a step is given.
    EXPECT_FALSE(d.FixedStep());
    EXPECT_TRUE(ParseCommandLine({"--dt", "0.05"}).options.FixedStep());
    EXPECT_EQ(d.width, 540);
    EXPECT_EQ(d.height, 960);
}

// Each case is one mistake in an otherwise readable script, and the parser must refuse the whole
// script before any line has run.
TEST(ScriptParseTest, BadLinesNameTheirLine)
{
    struct Case {
        const char* line;
        const char* errorPart;
    };
    const Case cases[] = {
        {"{\"wait\": 1", "not valid JSON"},
        {"[1, 2]", "a command is a JSON object"},
        {"{\"jump\": 3}", "unknown command 'jump'"},
        {"{\"wait\": -1}", "'wait' needs"},
        {"{\"tap\": [1]}", "'tap' needs [x, y]"},
        {"{\"tap\": [1, 2], \"wait\": 1}", "one command a line"},
        {"{\"key\": \"Hyper\"}", "unknown key 'Hyper'"},
        {"{\"drag\": [[0, 0], [1, 1]], \"seconds\": \"slow\"}", "'seconds'"},
        {"{\"drag\": [[0, 0], [1, 1]], \"speed\": 2}", "does not take 'speed'"},
        {"{\"drag\": [[0, 0], [1, 1]], \"hold\": 1}", "'hold' must be true or false"},
        {"{\"release\": 3}", "'release' needs [x, y]"},
        {"{\"quit\": 1.5}", "'quit' needs an exit code"},
        {"{\"dump\": \"\"}", "non-empty string"},
        {"{\"pinch\": [540, 960], \"from\": 200}", "'from' and 'to'"},
        {"{\"pinch\": [540, 960], \"from\": -1, \"to\": 300}", "'from' must be a non-negative number of pixels"},
        {"{\"pinch\": 3, \"from\": 1, \"to\": 2}", "'pinch' needs a centre"},
        {"{\"wheel\": \"up\"}", "'wheel' needs a number"},
        {"{\"wheel\": 1, \"at\": [1]}", "'wheel' takes 'at'"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The bad line stands third, behind a good line and a blank one. Blank lines do nothing
        // but still count, so the number in the message matches the file.
        auto runner = ScriptRunner::FromLines({"{\"wait\": 0}", "", c.line}, error);
        EXPECT_EQ(runner, nullptr) << c.line;
        EXPECT_NE(error.find("script line 3: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }

    // The length is passed because a plain C string would end at the NUL: 11 characters, the NUL
    // and 11 more make 23. The second line nests 300 arrays inside an object, beyond the limit of
    // 256.
    const std::pair<std::string, const char*> hostile[] = {
        {std::string("{\"wait\": 0}\0{\"quit\": 3}", 23), "contains a NUL byte"},
        {"{\"dump\": " + std::string(300, '[') + std::string(300, ']') + "}", "nested deeper than 256"},
    };
    for (const auto& [line, errorPart] : hostile) {
        std::string error;
        EXPECT_EQ(ScriptRunner::FromLines({line}, error), nullptr) << errorPart;
        EXPECT_NE(error.find(std::string("script line 1: ") + errorPart), std::string::npos) << error;
    }
    std::string error;
    // A directory can exist under the given path, so the reader must report it as one and not as
    // an empty script.
    EXPECT_EQ(ScriptRunner::FromFile(fs::temp_directory_path().string(), error), nullptr);
    EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
}

// Reports what a label component shows, as UI components do in dumps.
class Label final : public Component {
public:
    std::string text = "Play";
    std::string_view TypeName() const override { return "Label"; }
    // The dump test looks for the text on the node's own entry and for the size under components.
    void DumpState(nlohmann::ordered_json& out) const override
    {
        out["text"] = text;
        out["size"] = 40;
    }
};

// Takes the host's answer the way the game's network and login components do.
class Receiver final : public Component {
public:
    std::string got;
    void OnLoginSuccess(const Value& v) { got = v.AsString(); }
    // Callbacks arrive as a name in text; this table ties the name to the method. It is static, so
    // the returned reference stays valid.
    const OperationTable& Operations() const override
    {
        static const OperationTable table{Op<&Receiver::OnLoginSuccess>("OnLoginSuccess")};
        return table;
    }
};

class ScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Scene, time, routines and input are global, so they are reset before each test. Frame
        // counts in dumps start from this point, and the scene name appears in the expected
        // messages.
        SceneManager::Reset("TestScene");
        Time::Reset();
        RoutineScheduler::Reset();
        Input::Reset();
        // The engine is handed the address of a fixture member, so TearDown must take it out
        // before the fixture is destroyed.
        Engine::AddSystem(&input);
        Node* root = Node::CreateIn(SceneManager::GetActiveScene(), "UIRoot");
        // Three children cover the cases the scripts need: one with a screen rect, one inactive,
        // and one that is active but has no rect.
        button = Node::Create("button", root);
        button->AddComponent<Label>();
        Node::Create("hidden", root)->SetActive(false);
        Node::Create("bare", root);
        // The resolver captures this fixture; its handle is kept so that TearDown can remove it.
        resolver = NodeScreenRect::AddResolver([this](Node& n) -> std::optional<RectF> {
            if (&n == button) return RectF{100, 200, 300, 100};
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        NodeScreenRect::RemoveResolver(resolver);
        Engine::RemoveSystem(&input);
        SceneManager::Reset();
        Input::Reset();
    }
    // Runs the script to its end, one engine frame per request; records touch 0 each frame.
    ScriptRunner::Status RunAll(ScriptRunner& runner, int maxFrames = 10000)
    {
        // The limit keeps a script that does not end from hanging the test. RunFrame is then
        // returned, which the callers' checks for Finished or Failed reject.
        for (int i = 0; i < maxFrames; ++i) {
            // The runner is asked before each step, so commands that need no frame, such as quit,
            // add nothing to the count.
            const auto s = runner.BeforeFrame();
            if (s != ScriptRunner::Status::RunFrame) return s;
            Engine::Step(1.0f / 60.0f);
            ++frames;
            // A frame without a touch is noted as -1, which keeps one entry in phases for each
            // frame.
            phases.push_back(Input::touchCount() > 0 ? static_cast<int>(Input::GetTouch(0).phase) : -1);
            // Kept from the last frame that had a touch, so it is still readable after the script
            // has ended.
            if (Input::touchCount() > 0) last = Input::ScreenToCanvas(Input::GetTouch(0).position);
        }
        return ScriptRunner::Status::RunFrame;
    }
    std::unique_ptr<ScriptRunner> Script(const std::vector<std::string>& lines)
    {
        std::string error;
        auto r = ScriptRunner::FromLines(lines, error);
        EXPECT_TRUE(error.empty()) << error;
        return r;
    }
    InputSystem input;
    Node* button = nullptr;
    int resolver = 0;
    int frames = 0;
    std::vector<int> phases;
    glm::vec2 last{0.0f};
};

TEST_F(ScriptRunTest, WaitsTakeTheirFramesAndTapsPressThenRelease)
{
    auto runner = Script({"{\"wait\": 0.5}", "{\"tapNode\": \"UIRoot/button\"}", "{\"quit\": 7}"});
    EXPECT_EQ(RunAll(*runner), ScriptRunner::Status::Finished);
    EXPECT_EQ(runner->ExitCode(), 7);
    // Half a second at 60 frames a second is 30 frames, and the tap takes one to press and one to
    // release.
    EXPECT_EQ(frames, 30 + 2);
    const std::vector<int> tail(phases.end() - 2, phases.end());
    EXPECT_EQ(tail, (std::vector<int>{static_cast<int>(TouchPhase::Began), static_cast<int>(TouchPhase::Ended)}));
    // The rect starts at 100, 200 and measures 300 by 100, so its centre is 100 + 150 and 200 +
    // 50.
    EXPECT_EQ(last, glm::vec2(250.0f, 250.0f));  // the rect's centre
}

TEST_F(ScriptRunTest, DragMovesEveryFrameAndEndsOnTarget)
{
    auto runner = Script({"{\"drag\": [[0, 0], [600, 300]], \"seconds\": 0.1}"});
    EXPECT_EQ(RunAll(*runner), ScriptRunner::Status::Finished);
    EXPECT_EQ(runner->ExitCode(), 0);
    // Press, six moves over 0.1 s, release.
    EXPECT_EQ(frames, 1 + 6 + 1);
    EXPECT_EQ(phases.front(), static_cast<int>(TouchPhase::Began));
    // Index 0 is the press, so index 3 is the third of the six moves.
    EXPECT_EQ(phases[3], static_cast<int>(TouchPhase::Moved));
    EXPECT_EQ(phases.back(), static_cast<int>(TouchPhase::Ended));
    EXPECT_EQ(last, glm::vec2(600.0f, 300.0f));
}

TEST_F(ScriptRunTest, HeldDragKeepsThePointerDownUntilReleased)
{
    auto runner = Script(
        {"{\"drag\": [[0, 0], [600, 300]], \"seconds\": 0.1, \"hold\": true}", "{\"wait\": 0.1}", "{\"release\": [600, 300]}"});
    EXPECT_EQ(RunAll(*runner), ScriptRunner::Status::Finished);
    // The held drag must not lift the pointer at its end; the single Ended phase belongs to the
    // release command.
    const auto ended = std::count(phases.begin(), phases.end(), static_cast<int>(TouchPhase::Ended));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(phases.back(), static_cast<int>(TouchPhase::Ended));
    // Held through the wait: the pointer stayed down on the frames between.
    EXPECT_GT(frames, 1 + 6 + 6);
}

TEST_F(ScriptRunTest, PinchMovesTwoFingersApartAndWheelScrollsAtThePointer)
{
    std::vector<float> distances;
    auto runner =
        Script({"{\"pinch\": [540, 960], \"from\": 200, \"to\": 500, \"seconds\": 0.1}", "{\"wheel\": -2, \"at\": [300, 400]}"});
    // Adds up the axis over all frames, so the test need not know in which frame the wheel turn
    // arrives.
    float scroll = 0.0f;
    for (int i = 0; i < 100; ++i) {
        const auto s = runner->BeforeFrame();
        if (s != ScriptRunner::Status::RunFrame) break;
        Engine::Step(1.0f / 60.0f);
        // Frames with fewer than two touches, such as those of the wheel command, are left out.
        if (Input::touchCount() == 2)
            distances.push_back(glm::distance(Input::GetTouch(0).position, Input::GetTouch(1).position));
        scroll += Input::GetAxis("Mouse ScrollWheel");
    }
    // Also guards front() and back() below, which are undefined on an empty vector.
    ASSERT_GE(distances.size(), 3u);
    EXPECT_FLOAT_EQ(distances.front(), 200.0f);
    EXPECT_FLOAT_EQ(distances.back(), 500.0f);
    EXPECT_TRUE(std::is_sorted(distances.begin(), distances.end()));
    EXPECT_FALSE(Input::GetMouseButton(0)) << "fingers, not the mouse";
    // Two notches down give -0.2, a tenth on the axis for each notch.
    EXPECT_FLOAT_EQ(scroll, -0.2f);
    EXPECT_EQ(Input::ScreenToCanvas(glm::vec2(Input::mousePosition())), glm::vec2(300.0f, 400.0f));
}

TEST_F(ScriptRunTest, FailuresNameTheLineAndThePath)
{
    struct Case {
        std::vector<std::string> lines;
        std::string error;
    };
    // UIRoot/hidden does exist but is inactive, so waiting for a node means waiting for it to be
    // active. The scene message also names the scene that is active, which helps when a script
    // waits for the wrong one.
    const Case cases[] = {
        {{"{\"wait\": 0}", "{\"tapNode\": \"UIRoot/nope\"}"}, "script line 2: no node UIRoot/nope"},
        {{"{\"tapNode\": \"UIRoot/bare\"}"}, "script line 1: no screen rect for UIRoot/bare"},
        {{"{\"dragNode\": [\"UIRoot/button\", \"Elsewhere\"]}"}, "script line 1: no node Elsewhere"},
        {{"{\"waitNode\": \"UIRoot/hidden\", \"timeout\": 0.2}"},
         "script line 1: timed out after 0.2 s waiting for node UIRoot/hidden"},
        {{"{\"waitScene\": \"MainScene\", \"timeout\": 0.1}"},
         "script line 1: timed out after 0.1 s waiting for scene MainScene (active: TestScene)"},
    };
    for (const Case& c : cases) {
        auto runner = Script(c.lines);
        EXPECT_EQ(RunAll(*runner), ScriptRunner::Status::Failed);
        // The same exit code as for a bad command line or a script that does not parse.
        EXPECT_EQ(runner->ExitCode(), 2);
        EXPECT_EQ(runner->Error(), c.error);
    }
}

TEST_F(ScriptRunTest, DumpsAndScreenshotsWriteOnlyRegularFiles)
{
    const fs::path dir = fs::temp_directory_path() / ("shelftown_targets_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "kept.txt") << "keep me";
    // A dump written through the link would overwrite kept.txt, which is why its text is read back
    // after the loop.
    fs::create_symlink(dir / "kept.txt", dir / "link.json");
    const struct {
        std::string line;
        std::string target;
    } cases[] = {
        {"dump", "/dev/null"},
        {"dump", (dir / "link.json").string()},
        {"dump", (dir / "folder").string()},
        {"screenshot", (dir / "link.json").string()},
        {"screenshot", "/dev/null"},
    };
    for (const auto& c : cases) {
        // Builds a one-line script such as {"dump": "/dev/null"}.
        auto runner = Script({"{\"" + c.line + "\": \"" + c.target + "\"}"});
        EXPECT_EQ(RunAll(*runner), ScriptRunner::Status::Failed) << c.line << " " << c.target;
        // The message must name the target, so the writer of the script can tell which path was
        // refused.
        EXPECT_NE(runner->Error().find(c.target + " exists and is not a regular file"), std::string::npos) << runner->Error();
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    std::ifstream kept(dir / "kept.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");

    // A regular file is replaced whole, a stale temporary beside it included.
    std::ofstream(dir / "old.json") << "old";
    // The file left under the .tmp name stands for an earlier run that was cut short. It must
    // neither block the new dump nor remain afterwards.
    std::ofstream(dir / "old.json.tmp") << "stale";
    auto runner = Script({"{\"dump\": \"" + (dir / "old.json").string() + "\"}"});
    EXPECT_EQ(RunAll(*runner), ScriptRunner::Status::Finished) << runner->Error();
    EXPECT_FALSE(fs::exists(dir / "old.json.tmp"));
    fs::remove_all(dir);
}

TEST_F(ScriptRunTest, WaitNodeReturnsOnceTheNodeIsActive)
{
    // With a time-out of zero this passes only if the node is looked for before the time is
    // checked.
    auto runner = Script({"{\"waitNode\": \"UIRoot/button\", \"timeout\": 0}", "{\"quit\": 0}"});
    EXPECT_EQ(RunAll(*runner), ScriptRunner::Status::Finished);
    // Neither command needs a frame when the node is already active.
    EXPECT_EQ(frames, 0);
}

TEST_F(ScriptRunTest, DumpListsNodesWithRectsTextAndComponents)
{
    const fs::path file = fs::temp_directory_path() / "shelftown_dump_test.json";
    auto runner = Script({"{\"wait\": 0.1}", "{\"dump\": \"" + file.string() + "\"}"});
    EXPECT_EQ(RunAll(*runner), ScriptRunner::Status::Finished);
    std::ifstream in(file);
    // The last argument turns parse exceptions off: bad or missing text gives a discarded value,
    // which the next line checks.
    const nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_EQ(dump["scene"], "TestScene");
    // 0.1 s at 60 frames a second is six frames, and the dump itself adds none.
    EXPECT_EQ(dump["frame"], 6);
    EXPECT_NEAR(dump["time"].get<double>(), 0.1, 1e-3);
    // The root and its three children; the inactive one is listed as well.
    ASSERT_EQ(dump["nodes"].size(), 4u);
    // A parent comes before its children, and children keep the order in which they were created,
    // so index 1 is the button.
    const auto& b = dump["nodes"][1];
    EXPECT_EQ(b["path"], "UIRoot/button");
    EXPECT_EQ(b["rect"], nlohmann::json::array({100, 200, 300, 100}));
    EXPECT_EQ(b["text"], "Play");
    EXPECT_EQ(b["components"]["Label"]["size"], 40);
    const auto& hidden = dump["nodes"][2];
    EXPECT_EQ(hidden["active"], false);
    EXPECT_FALSE(hidden.contains("rect"));
    EXPECT_TRUE(hidden["components"].empty());
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    fs::remove(file);
}

TEST_F(ScriptRunTest, StreamedScriptsRunLinesAsTheyArrive)
{
    std::istringstream in("{\"wait\": 0.05}\n\n{\"key\": \"Escape\"}\n{\"bogus\": 1}\n");
    auto runner = ScriptRunner::FromStream(in);
    EXPECT_EQ(RunAll(*runner), ScriptRunner::Status::Failed);
    // The wait takes 0.05 s, or three frames, and the key takes two more.
    EXPECT_EQ(frames, 3 + 2);
    EXPECT_EQ(runner->Error(), "script line 4: unknown command 'bogus'");
}

TEST_F(ScriptRunTest, HostCallbacksReachTheNamedNodeOnDrain)
{
    auto* receiver = button->AddComponent<Receiver>();
    // Delivering only queues the call. The component gets it at the drain, so the text is still
    // empty on the next line.
    HostChannel::Deliver("button", "OnLoginSuccess", "token-1");
    EXPECT_EQ(receiver->got, "");
    HostChannel::DrainDeliveries();
    EXPECT_EQ(receiver->got, "token-1");
    EXPECT_EQ(HostChannel::PendingDeliveries(), 0u);
}

TEST(DeviceTest, OpenUrlAcceptsOnlyWebAddresses)
{
    std::vector<std::string> opened;
    // Stands in for the system's opener and records what gets through, so no browser starts during
    // the test.
    Device::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // An address passes with http or https and may contain a space. A line break is refused even
    // behind an https start.
    const struct {
        const char* url;
        bool ok;
    } cases[] = {{"https://example.org/privacy", true}, {"http://127.0.0.1:8080/a?b=c d", true}, {"--help", false},
                 {"file:///etc/passwd", false},         {"https://x\n; rm -rf /", false},        {"", false}};
    for (const auto& c : cases) EXPECT_EQ(Device::OpenURL(c.url), c.ok) << c.url;
    // The two accepted addresses reached the opener and the refused ones did not.
    EXPECT_EQ(opened.size(), 2u);
    // The opener refers to a local vector, so it must be taken out before the test returns.
    Device::SetUrlOpener({});
    EXPECT_GT(Device::UtcSeconds(), 1700000000);
}

// The executable end to end. Paths are the test's own, so a shell line is fine here.
struct RunResult {
    // Stays at -1 in meaning too: RunShelftown returns it when the program did not exit by itself,
    // for example when a signal ended it.
    int code = -1;
    std::string err;
};

// Runs the program through the shell and returns its exit code with all it wrote to the error
// stream, where the script errors and start-up times are read from.
RunResult RunShelftown(const std::string& args, const std::string& stdinText = "")
{
    // CTest runs these cases in parallel: each run gets its own files and its own data directory,
    // never the user's.
    const std::string tag = std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const fs::path dir = fs::temp_directory_path() / ("shelftown_platform_" + tag);
    fs::create_directories(dir);
    const fs::path errFile = dir / "err.txt";
    // The helper quotes its own paths, but args goes in as it stands, so a caller must quote a
    // path it passes.
    std::string command = std::string("'") + SHELFTOWN_BIN_DIR + "/shelftown' --headless --data-dir '" + (dir / "data").string() +
                          "' " + args + " 2>'" + errFile.string() + "'";
    // The text goes through a file, which the shell connects to the program's standard input; a
    // script of "-" is read from there.
    if (!stdinText.empty()) {
        const fs::path inFile = dir / "in.txt";
        std::ofstream(inFile) << stdinText;
        command += " <'" + inFile.string() + "'";
    }
    const int status = std::system(command.c_str());
    RunResult r;
    // std::system returns a wait status and not the exit code, so the code has to be taken out of
    // it.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    {
        // The inner block closes the file before its folder is removed.
        std::ifstream e(errFile);
        r.err.assign(std::istreambuf_iterator<char>(e), {});
    }
    fs::remove_all(dir);
    return r;
}

// The name must be unique among tests that may run together, since the file lies directly in the
// shared temporary folder.
fs::path WriteScript(const std::string& name, const std::string& text)
{
    const fs::path file = fs::temp_directory_path() / name;
    std::ofstream(file) << text;
    return file;
}

TEST(ShelftownTest, ScriptWaitsDumpsAndQuitsWithItsCode)
{
    const fs::path dump = fs::temp_directory_path() / "shelftown_exe_dump.json";
    const fs::path shot = fs::temp_directory_path() / "shelftown_exe_shot.png";
    const fs::path script =
        WriteScript("shelftown_ok.jsonl", "{\"wait\": 0.25}\n{\"tap\": [540, 960]}\n{\"dump\": \"" + dump.string() +
                                              "\"}\n{\"screenshot\": \"" + shot.string() + "\"}\n{\"quit\": 3}\n");
    const RunResult r = RunShelftown("--script '" + script.string() + "'");
    EXPECT_EQ(r.code, 3) << r.err;
    std::ifstream in(dump);
    const nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(d.is_discarded());
    // 0.25 s is 15 frames and the tap takes two. The dump is written after both.
    EXPECT_EQ(d["frame"], 15 + 2);
    EXPECT_TRUE(d["nodes"].is_array());
    EXPECT_GT(fs::file_size(shot), 100u);
    fs::remove(dump);
    fs::remove(shot);
}

// The start-up is timed in the log (boot_bench reads these lines): the first frame, then
// MainScene once, reached here offline past the connection-failed panel.
TEST(ShelftownTest, StartUpLogsTheFirstFrameThenMainSceneOnce)
{
    const std::string offline = "OpenConnectFaile(Clone)/popupview/offline";
    // Nothing is expected to answer on port 1, so the start-up ends at the panel whose offline
    // button the script waits for and taps.
    const RunResult r =
        RunShelftown("--server http://127.0.0.1:1/ --script -",
                     "{\"waitNode\": \"" + offline + "\", \"timeout\": 60}\n{\"tapNode\": \"" + offline +
                         "\"}\n{\"waitScene\": \"MainScene\", \"timeout\": 60}\n{\"wait\": 0.5}\n{\"quit\": 0}\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::size_t first = r.err.find("start-up: first frame after ");
    const std::size_t main = r.err.find("start-up: MainScene active after ");
    ASSERT_NE(first, std::string::npos) << r.err;
    ASSERT_NE(main, std::string::npos) << r.err;
    EXPECT_LT(first, main);
    // The search starts just behind the first match, so a hit would be a second report.
    EXPECT_EQ(r.err.find("start-up: MainScene", main + 1), std::string::npos) << r.err;
}

TEST(ShelftownTest, BadScriptLineExitsTwoNamingTheLine)
{
    // The first two lines are good, which makes sure the message counts lines and does not simply
    // report the first.
    const fs::path script = WriteScript("shelftown_bad.jsonl", "{\"wait\": 0.1}\n{\"wait\": 0.1}\n{\"teleport\": [1, 2]}\n");
    const RunResult r = RunShelftown("--script '" + script.string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("script line 3: unknown command 'teleport'"), std::string::npos) << r.err;
}

TEST(ShelftownTest, UnknownNodePathFailsClearly)
{
    // The line is well formed, so the mistake can show only when the script runs and the node is
    // looked up.
    const RunResult r = RunShelftown("--script -", "{\"wait\": 0.1}\n{\"tapNode\": \"Canvas/startbtn\"}\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("script line 2: no node Canvas/startbtn"), std::string::npos) << r.err;
}

TEST(ShelftownTest, UnknownFlagPrintsUsageAndExitsTwo)
{
    const RunResult r = RunShelftown("--warp-speed");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("unknown option '--warp-speed'"), std::string::npos);
    EXPECT_NE(r.err.find("usage: shelftown"), std::string::npos);
}

}  // namespace

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, not
// an error.
std::string FileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Headless frames are drawn only for pictures: a picture taken after 1,000 undrawn frames, and
// one taken a few frames after that, are the very pictures a run drawing every frame takes.
TEST(ShelftownTest, PicturesOfUndrawnFramesEqualThoseOfADrawnRun)
{
    const fs::path dir = fs::temp_directory_path() / ("shelftown_ondemand_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Both runs use the same script and differ only in the drawing option and the file names, so a
    // difference in the pictures comes from the drawing.
    auto run = [&](const std::string& mode) {
        const fs::path first = dir / (mode + "_1000.png");
        const fs::path later = dir / (mode + "_1030.png");
        // 16.66 s at 60 frames a second is 999.6, so the wait ends after 1,000 frames; 0.5 s adds
        // 30 more.
        const fs::path script =
            WriteScript("shelftown_ondemand_" + mode + ".jsonl", "{\"wait\": 16.66}\n{\"screenshot\": \"" + first.string() +
                                                                     "\"}\n{\"wait\": 0.5}\n{\"screenshot\": \"" +
                                                                     later.string() + "\"}\n{\"quit\": 0}\n");
        // The fixed seed gives both runs the same random choices, without which the pictures could
        // differ for other reasons.
        const RunResult r =
            RunShelftown("--seed 5 --size 270x480 " + (mode == "drawn" ? std::string("--draw-every-frame ") : std::string()) +
                         "--script '" + script.string() + "'");
        EXPECT_EQ(r.code, 0) << mode << ": " << r.err;
        fs::remove(script);
        return std::pair{FileBytes(first), FileBytes(later)};
    };
    const auto undrawn = run("undrawn");
    const auto drawn = run("drawn");
    // Two missing pictures would both read as empty and compare equal, so the size is checked
    // first.
    EXPECT_GT(drawn.first.size(), 1000u);
    // Compared inside EXPECT_TRUE so that a failure prints the message and not the bytes of two
    // pictures.
    EXPECT_TRUE(undrawn.first == drawn.first) << "the picture after 1,000 frames differs";
    EXPECT_TRUE(undrawn.second == drawn.second) << "the picture 30 frames later differs";
    fs::remove_all(dir);
}

}  // namespace
