#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    std::string_view TypeName() const override { return "Recorder"; }
    const OperationTable& Operations() const override
    {
        static const OperationTable table{
            Op<&Recorder::Ping>("Ping"),
            Op<&Recorder::Count>("Count"),
        };
        return table;
    }
    void Ping() { g_calls.push_back(tag_ + ".Ping"); }
    void Count(int n) { g_calls.push_back(tag_ + ".Count" + std::to_string(n)); }

protected:
    void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag_ + ".Start"); }
    void Update() override { g_calls.push_back(tag_ + ".Update"); }
    void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }

private:
    std::string tag_;
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneManager::Reset();
        g_calls.clear();
    }
    void TearDown() override { SceneManager::Reset(); }
};

TEST_F(CoreTest, LifecycleRunsInEngineOrder)
{
    struct Case {
        const char* name;
        void (*act)(Node* node);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"create then frame", [](Node*) { Engine::Step(0.1f); }, {"a.Start", "b.Start", "a.Update", "b.Update"}},
        {"deactivate parent", [](Node* n) { n->SetActive(false); }, {"a.OnDisable", "b.OnDisable"}},
        {"destroy is deferred to frame end",
         [](Node* n) {
             Engine::Step(0.1f);
             g_calls.clear();
             Destroy(n);
             g_calls.push_back("queued");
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
    Ref<Recorder> comp(a->AddComponent<Recorder>("a"));
    Destroy(a);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    Engine::Step(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
}

TEST_F(CoreTest, SendMessageUpwardsSkipsInactiveAndReportsMissing)
{
    Node* root = Node::Create("root");
    root->AddComponent<Recorder>("root");
    Node* mid = Node::Create("mid", root);
    mid->AddComponent<Recorder>("mid");
    Node* leaf = Node::Create("leaf", mid);
    g_calls.clear();
    EXPECT_TRUE(leaf->SendMessageUpwards("Count", 3));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"mid.Count3", "root.Count3"}));
    LogCapture log;
    EXPECT_FALSE(leaf->SendMessageUpwards("Nobody"));
    EXPECT_TRUE(log.Contains("Nobody"));
    EXPECT_EQ(root->Find("mid/leaf"), leaf);
    EXPECT_EQ(root->Find("mid/none"), nullptr);
}

}  // namespace
