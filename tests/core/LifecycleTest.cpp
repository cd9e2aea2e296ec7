/*
 * Checks the order in which the engine calls components, and with it handles, messages,
 * transforms, sibling order and scene loading. Recorder components append a tagged line per call
 * to one shared list; a test builds nodes, clears the list, acts, and in most cases compares the
 * complete list, so an extra call fails just as a missing one does. Nodes and scenes are global
 * too, so both are reset around the tests and again between many table cases. Engine::Step runs
 * one frame, and destroyed objects leave at its end.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by all recorders, so calls on different nodes land in one common order. Building nodes
// already writes to it, so tests clear it before the part they want to check.
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    std::string_view TypeName() const override { return "Recorder"; }
    const OperationTable& Operations() const override
    {
        // Built once, on the first call. It ties message names to methods, which is how
        // SendMessageUpwards can reach Count by its name and hand it a number.
        static const OperationTable table{
            Op<&Recorder::Ping>("Ping"),
            Op<&Recorder::Count>("Count"),
        };
        return table;
    }
    void Ping() { g_calls.push_back(tag_ + ".Ping"); }
    void Count(int n) { g_calls.push_back(tag_ + ".Count" + std::to_string(n)); }
    // Runs after the Update line is recorded: lets a case act from inside the frame.
    std::function<void()> whenUpdating;

protected:
    void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag_ + ".Start"); }
    void Update() override
    {
        g_calls.push_back(tag_ + ".Update");
        // Calling an empty std::function throws, and most recorders have none set.
        if (whenUpdating) whenUpdating();
    }
    void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }

private:
    std::string tag_;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the clear, because nodes left over from before may record lines
        // while they are being removed.
        SceneManager::Reset();
        g_calls.clear();
    }
    void TearDown() override { SceneManager::Reset(); }
};

TEST_F(CoreTest, LifecycleRunsInEngineOrder)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // their nodes as arguments.
        void (*act)(Node* node);
        std::vector<std::string> expected;
    };
    // Within a frame every waiting Start runs before the first Update, and a parent comes before
    // its child in each phase.
    const Case cases[] = {
        {"create then frame", [](Node*) { Engine::Step(0.1f); }, {"a.Start", "b.Start", "a.Update", "b.Update"}},
        {"deactivate parent", [](Node* n) { n->SetActive(false); }, {"a.OnDisable", "b.OnDisable"}},
        {"destroy is deferred to frame end",
         [](Node* n) {
             // A first frame gets Start and Update out of the way, so that only the destruction is
             // left in the list.
             Engine::Step(0.1f);
             g_calls.clear();
             Destroy(n);
             // This marker shows that Destroy itself calls nothing: both nodes hear OnDisable and
             // OnDestroy only after it.
             g_calls.push_back("queued");
             // Sweeps the queue without running a frame, so no Update line appears. Both OnDisable
             // calls come before the first OnDestroy.
             Engine::FlushDestroyed();
         },
         {"queued", "a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}},
    };
    for (const Case& c : cases) {
        SceneManager::Reset();
        g_calls.clear();
        Node* a = Node::Create("a");
        a->AddComponent<Recorder>("a");
        Node* b = Node::Create("b", a);
        b->AddComponent<Recorder>("b");
        // Awake and OnEnable have already run when AddComponent returns, without any frame.
        EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"})) << c.name;
        g_calls.clear();
        c.act(a);
        EXPECT_EQ(g_calls, c.expected) << c.name;
    }
}

TEST_F(CoreTest, RefTurnsNullAfterSweep)
{
    Node* a = Node::Create("a");
    Ref<Node> ref(a);
    // The component is not destroyed directly; its reference must turn null because it goes with
    // its node.
    Ref<Recorder> comp(a->AddComponent<Recorder>("a"));
    Destroy(a);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    Engine::Step(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
}

TEST_F(CoreTest, ARenewedHandleLeavesOldRefsNullAndNewOnesLive)
{
    Node* a = Node::Create("a");
    Ref<Node> old(a);
    // The node lives on under a new handle: references taken before this go null, and those taken
    // afterwards work.
    a->RenewHandle();
    EXPECT_FALSE(old);
    Ref<Node> fresh(a);
    EXPECT_EQ(fresh.Get(), a);

    // A node queued for destruction keeps its handle, so the sweep still frees it.
    Ref<Node> queued(a);
    Destroy(a);
    // The node is already queued, so this call changes nothing, which the still live reference
    // shows.
    a->RenewHandle();
    EXPECT_TRUE(queued);
    Engine::Step(0.016f);
    EXPECT_FALSE(queued);
}

TEST_F(CoreTest, SendMessageUpwardsSkipsInactiveAndReportsMissing)
{
    Node* root = Node::Create("root");
    root->AddComponent<Recorder>("root");
    Node* mid = Node::Create("mid", root);
    mid->AddComponent<Recorder>("mid");
    // The leaf has no recorder, so the message starts its climb there and is first heard by mid.
    // It does not stop at that receiver but goes on to root.
    Node* leaf = Node::Create("leaf", mid);
    g_calls.clear();
    EXPECT_TRUE(leaf->SendMessageUpwards("Count", 3));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"mid.Count3", "root.Count3"}));
    LogCapture log;
    EXPECT_FALSE(leaf->SendMessageUpwards("Nobody"));
    EXPECT_TRUE(log.Contains("Nobody"));
    // The path is relative to the node searched and leaves out that node's own name.
    EXPECT_EQ(root->Find("mid/leaf"), leaf);
    EXPECT_EQ(root->Find("mid/none"), nullptr);
}

TEST_F(CoreTest, LifecycleAcrossActivationDestructionAndCreationInAFrame)
{
    struct Case {
        const char* name;
        void (*act)(Node* a, Node* b);
        std::vector<std::string> expected;
    };
    // Here a and b are both roots, a created first, so a comes before b in each phase.
    const Case cases[] = {
        {"reactivating runs OnEnable again but never a second Start",
         [](Node* a, Node*) {
             // The first frame uses up both Start calls, so the frame after switching a off and on
             // shows only Update.
             Engine::Step(0.1f);
             a->SetActive(false);
             a->SetActive(true);
             Engine::Step(0.1f);
         },
         {"a.Start", "b.Start", "a.Update", "b.Update", "a.OnDisable", "a.OnEnable", "a.Update", "b.Update"}},
        {"a disabled component gets no Update",
         [](Node*, Node* b) {
             // Disabled before its first frame, b gets OnDisable at once and then neither Start
             // nor Update.
             b->GetComponent<Recorder>()->SetEnabled(false);
             Engine::Step(0.1f);
         },
         {"b.OnDisable", "a.Start", "a.Update"}},
        {"destroying a later node in Update skips its Update; it goes at the end of the frame",
         [](Node* a, Node* b) {
             Engine::Step(0.1f);
             g_calls.clear();
             // The order of updates matters: a runs first, so b is queued before its own turn and
             // loses its Update in that same frame.
             a->GetComponent<Recorder>()->whenUpdating = [b] { Destroy(b); };
             Engine::Step(0.1f);
         },
         {"a.Update", "b.OnDisable", "b.OnDestroy"}},
        {"a node made in Update wakes at once and starts on the next frame",
         [](Node* a, Node*) {
             Engine::Step(0.1f);
             g_calls.clear();
             Recorder* ar = a->GetComponent<Recorder>();
             ar->whenUpdating = [ar] {
                 ar->whenUpdating = nullptr;
                 Node::Create("c", ar->GetNode())->AddComponent<Recorder>("c");
             };
             Engine::Step(0.1f);
             // Splits the two frames in the list: c wakes before this marker, while its Start
             // comes after it and ahead of all updates.
             g_calls.push_back("next frame");
             Engine::Step(0.1f);
         },
         // c sits under a, so it updates right after a (depth first).
         {"a.Update", "c.Awake", "c.OnEnable", "b.Update", "next frame", "c.Start", "a.Update", "c.Update", "b.Update"}},
        {"a component destroyed twice hears OnDestroy once",
         [](Node*, Node* b) {
             // Three requests reach the same component, two directly and one through its node, yet
             // OnDisable and OnDestroy each appear once. Queued before its first frame, it gets no
             // Start either.
             Destroy(b->GetComponent<Recorder>());
             Destroy(b->GetComponent<Recorder>());
             Destroy(b);
             Engine::Step(0.1f);
         },
         {"a.Start", "a.Update", "b.OnDisable", "b.OnDestroy"}},
        {"children of an inactive parent wake only when it activates",
         [](Node* a, Node*) {
             a->SetActive(false);
             g_calls.clear();
             // Under an inactive parent even Awake is held back, so nothing is recorded before the
             // "made" marker.
             Node::Create("c", a)->AddComponent<Recorder>("c");
             g_calls.push_back("made");
             a->SetActive(true);
         },
         {"made", "a.OnEnable", "c.Awake", "c.OnEnable"}},
    };
    for (const Case& c : cases) {
        SceneManager::Reset();
        g_calls.clear();
        Node* a = Node::Create("a");
        a->AddComponent<Recorder>("a");
        Node* b = Node::Create("b");
        b->AddComponent<Recorder>("b");
        // Drops the Awake and OnEnable lines from building the nodes, so the expected lists start
        // with the action.
        g_calls.clear();
        c.act(a, b);
        EXPECT_EQ(g_calls, c.expected) << c.name;
    }
}

TEST_F(CoreTest, SetParentKeepsWorldOrLocalValues)
{
    struct Case {
        const char* name;
        bool keepWorld;
        glm::vec3 localPosition;
        float localAngleZ;
        glm::vec3 localScale;
        glm::vec3 worldPosition;
        float worldAngleZ;
    };
    // With world values kept, the offset (2,0,0) from the parent is turned back by 90 degrees and
    // halved to (0,-1,0), the angle is 30 - 90 = -60, read as 300, and the scale 1 / 2. With local
    // values kept, (2,0,0) is doubled and turned to (0,4,0), which puts the child at (10,4,0) with
    // angle 30 + 90 = 120.
    const Case cases[] = {
        {"keep world", true, {0, -1, 0}, 300.0f, {0.5f, 0.5f, 1}, {12, 0, 0}, 30.0f},
        {"keep local", false, {2, 0, 0}, 30.0f, {1, 1, 1}, {10, 4, 0}, 120.0f},
    };
    for (const Case& c : cases) {
        SceneManager::Reset();
        Node* parent = Node::Create("parent");
        parent->SetLocalPosition({10, 0, 0});
        parent->SetLocalEulerAngles({0, 0, 90});
        parent->SetLocalScale({2, 2, 1});
        Node* child = Node::Create("child");
        child->SetLocalPosition({2, 0, 0});
        child->SetLocalEulerAngles({0, 0, 30});
        // Only this case starts at x = 12, two units from the parent, so that both cases involve
        // the same offset of 2.
        if (c.keepWorld) child->SetLocalPosition({12, 0, 0});
        child->SetParent(parent, c.keepWorld);
        EXPECT_EQ(child->Parent(), parent) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(child->LocalPosition()[i], c.localPosition[i], 1e-4f) << c.name << " axis " << i;
            EXPECT_NEAR(child->LocalScale()[i], c.localScale[i], 1e-4f) << c.name << " axis " << i;
            EXPECT_NEAR(child->Position()[i], c.worldPosition[i], 1e-4f) << c.name << " axis " << i;
        }
        EXPECT_NEAR(child->LocalEulerAngles().z, c.localAngleZ, 1e-3f) << c.name;
        EXPECT_NEAR(child->EulerAngles().z, c.worldAngleZ, 1e-3f) << c.name;
        // And back to a root: the world values survive the trip.
        const glm::vec3 world = child->Position();
        child->SetParent(nullptr, true);
        EXPECT_EQ(child->Parent(), nullptr) << c.name;
        EXPECT_NEAR(glm::length(child->Position() - world), 0.0f, 1e-4f) << c.name;
        // The world scale becomes the local one at the root: 0.5 times 2 gives 1 in the first
        // case, 1 times 2 gives 2 in the second.
        EXPECT_NEAR(child->LocalScale().x, c.keepWorld ? 1.0f : 2.0f, 1e-4f) << c.name;
    }
}

TEST_F(CoreTest, SiblingIndexReordersAndClamps)
{
    Node* parent = Node::Create("parent");
    Node* kids[4];
    for (int i = 0; i < 4; ++i) kids[i] = Node::Create(std::string(1, static_cast<char>('a' + i)), parent);
    const auto order = [parent] {
        std::string names;
        for (const auto& child : parent->Children()) names += child->Name();
        return names;
    };
    struct Step {
        void (*act)(Node** kids);
        const char* expected;
    };
    // Each step works on the result of the one before. The index counts after the node is taken
    // out: from "abcd", moving a to 2 places it in "bcd" and gives "bcad". Index 99 is held to the
    // last place and -5 to the first.
    const Step steps[] = {
        {[](Node** k) { k[3]->SetSiblingIndex(0); }, "dabc"},  {[](Node** k) { k[3]->SetAsLastSibling(); }, "abcd"},
        {[](Node** k) { k[0]->SetSiblingIndex(2); }, "bcad"},  {[](Node** k) { k[1]->SetSiblingIndex(99); }, "cadb"},
        {[](Node** k) { k[1]->SetSiblingIndex(-5); }, "bcad"}, {[](Node** k) { k[3]->SetAsFirstSibling(); }, "dbca"},
    };
    for (const Step& s : steps) {
        s.act(kids);
        EXPECT_EQ(order(), s.expected);
    }
    EXPECT_EQ(kids[0]->GetSiblingIndex(), 3);
    EXPECT_EQ(kids[3]->GetSiblingIndex(), 0);
    Node* r1 = Node::Create("r1");
    Node* r2 = Node::Create("r2");
    // Roots have sibling indices as well, and a new root is added after the existing ones.
    EXPECT_EQ(r2->GetSiblingIndex(), r1->GetSiblingIndex() + 1);
    r2->SetAsFirstSibling();
    EXPECT_EQ(SceneManager::GetActiveScene().Roots().front().get(), r2);
}

class Marker : public Component {
public:
    explicit Marker(std::string id) : id(std::move(id)) {}
    std::string id;
};

TEST_F(CoreTest, FindObjectOfTypeWalksActiveScenesInOrder)
{
    Node* first = Node::Create("first");
    Node* hidden = Node::Create("hidden", first);
    hidden->AddComponent<Marker>("inactive");
    hidden->SetActive(false);
    // Two levels down, so finding this marker before the one on the second root shows that a whole
    // branch is walked before the next root.
    Node* deep = Node::Create("deep", Node::Create("mid", first));
    deep->AddComponent<Marker>("deep");
    Node* second = Node::Create("second");
    second->AddComponent<Marker>("second root");
    Node* disabled = Node::Create("disabled", second);
    // Switching off the component does not hide it from the search; switching off its node, as
    // with hidden above, does.
    disabled->AddComponent<Marker>("disabled component")->SetEnabled(false);
    Node* kept = Node::Create("kept");
    kept->AddComponent<Marker>("persistent");
    // A node kept across scenes is still found, after those of the active scene.
    SceneManager::DontDestroyOnLoad(kept);

    ASSERT_NE(FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>()->id, "deep");
    std::vector<std::string> ids;
    for (Marker* m : FindObjectsOfType<Marker>()) ids.push_back(m->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"deep", "second root", "disabled component", "persistent"}));
    Destroy(deep);
    // The frame sweeps the destroyed node away, and the search then moves on to the next marker in
    // order.
    Engine::Step(0.01f);
    EXPECT_EQ(FindObjectOfType<Marker>()->id, "second root");
}

// A scene source that builds each scene from a small function table, as the asset layer would.
class Builder {
public:
    static void Install()
    {
        // The first function says whether a scene of that name exists, the second fills it. The
        // root is created in the scene passed in, because the old scene can still be the active
        // one. The source is global, so tests that install it remove it again.
        SceneManager::SetSceneSource({
            [](std::string_view name) { return name == "LevelScene" || name == "MainScene"; },
            [](std::string_view name, Scene& scene) {
                Node* root = Node::CreateIn(scene, std::string(name) + "Root");
                root->AddComponent<Recorder>(std::string(name));
                return true;
            },
        });
    }
};

TEST_F(CoreTest, AsyncLoadHoldsAtNinetyPercentUntilAllowedThenSwitches)
{
    Builder::Install();
    Node* old = Node::Create("old");
    old->AddComponent<Recorder>("old");
    auto op = SceneManager::LoadSceneAsync("LevelScene");
    op->allowSceneActivation = false;
    // Progress climbs by 0.3 a frame and reaches 0.9 on the third. The two further frames show
    // that it waits there as long as activation is not allowed.
    const float expected[] = {0.3f, 0.6f, 0.9f, 0.9f, 0.9f};
    for (float progress : expected) {
        Engine::Step(0.1f);
        EXPECT_NEAR(op->progress, progress, 1e-5f);
        EXPECT_FALSE(op->isDone);
        EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Empty");
    }
    op->allowSceneActivation = true;
    // Setting the flag switches nothing by itself; the change happens within the next frame.
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Empty");
    g_calls.clear();
    Engine::Step(0.1f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "LevelScene");
    EXPECT_NE(SceneManager::FindNode("LevelSceneRoot"), nullptr);
    // The old scene went first, then the new one woke up.
    const std::vector<std::string> tail(g_calls.end() - 4, g_calls.end());
    // Only the last four lines are compared, since the old scene still takes part in this frame
    // and may record other lines first.
    EXPECT_EQ(tail, (std::vector<std::string>{"old.OnDisable", "old.OnDestroy", "LevelScene.Awake", "LevelScene.OnEnable"}));
    SceneManager::SetSceneSource({});
}

TEST_F(CoreTest, DontDestroyOnLoadNodesSurviveSceneSwitches)
{
    Builder::Install();
    Node* manager = Node::Create("GameDataManager");
    manager->AddComponent<Recorder>("kept");
    // Only the parent is marked as kept, so this child shows that everything below it survives as
    // well.
    Node::Create("child", manager);
    SceneManager::DontDestroyOnLoad(manager);
    Node* local = Node::Create("local");
    Ref<Node> localRef(local);
    Ref<Node> managerRef(manager);
    SceneManager::LoadScene("MainScene");
    // No frame has run since LoadScene, so the old scene's nodes are already gone when the call
    // returns.
    EXPECT_FALSE(localRef);
    EXPECT_TRUE(managerRef);
    EXPECT_EQ(SceneManager::FindNode("GameDataManager/child"), manager->Find("child"));
    g_calls.clear();
    Engine::Step(0.1f);
    // Searched for and not compared as a whole list, because the recorder in the new scene writes
    // lines in this frame too.
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "kept.Update"), g_calls.end());
    LogCapture log;
    // The source does not know this name, so the load is reported in the log and the current scene
    // stays.
    SceneManager::LoadScene("NoSuchScene");
    EXPECT_TRUE(log.Contains("NoSuchScene"));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "MainScene");
    SceneManager::SetSceneSource({});
}

}  // namespace
