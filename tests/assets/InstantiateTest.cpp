/*
 * Tests how nodes come into being from templates, from live nodes and from scene files. Each test
 * builds a tree from the fixture folder, then compares its fields, references and place in the
 * scene with what is expected. The components from TestComponents append their Awake and OnEnable
 * to the shared list behind Calls(), which gives the wake order. That list, the scene manager and
 * the resource root are global, so the fixture resets them around each test.
 */
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneSource.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/assets/TestComponents.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace assets_test;

namespace {

// Built from the source directory, so the tests find their files whatever the working directory
// is.
const std::filesystem::path kFixtures = std::filesystem::path(SHELFTOWN_SOURCE_DIR) / "tests/assets/fixtures/root";

// Gives each test an empty scene, the fixture folder as resource root and an empty call list.
class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nodes left by an earlier test would show up among the scene roots.
        SceneManager::Reset();
        Resources::SetRoot(kFixtures);
        Calls().clear();
    }
    void TearDown() override
    {
        // One test installs a scene source; putting an empty one back keeps it from reaching the
        // tests that follow.
        SceneManager::SetSceneSource({});
        SceneManager::Reset();
    }
};

// A component the registry does not know: clones leave it out.
class Unregistered : public Component {
public:
    // This is the name the clone's log line is expected to quote.
    std::string_view TypeName() const override { return "Unregistered"; }
};

// Checks the order across nested templates: a node gets Awake and then OnEnable before its
// children get either, and siblings follow in child order.
TEST_F(InstantiateTest, AwakeAndOnEnableRunParentsFirstWithFieldsAlreadySet)
{
    Node* holder = Node::Create("holder");
    Node* root = Instantiate("prefab/outer", holder);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Parent(), holder);
    // cupboard2 is inactive: its subtree does not wake.
    const std::vector<std::string> expected = {
        "outer(Clone).Awake", "outer(Clone).OnEnable", "cupboard1.Awake",   "cupboard1.OnEnable", "shelf0.Awake",
        "shelf0.OnEnable",    "cupboard.Awake",        "cupboard.OnEnable", "shelf0.Awake",       "shelf0.OnEnable",
    };
    // The whole list is compared, so an extra, missing or swapped call fails. Both shelf0 entries
    // are expected, one under cupboard1 and one under cupboard.
    EXPECT_EQ(Calls(), expected);
    // The component notes during its own Awake whether target was already set, so this fails if
    // references are resolved after waking, even though they would look right by now.
    EXPECT_TRUE(root->GetComponent<Clicker>()->targetSetAtAwake);
    EXPECT_TRUE(root->Find("fixed/cupboard1")->GetComponent<Clicker>()->targetSetAtAwake);

    // Emptied so that the next comparison sees just the calls caused by activating cupboard2.
    Calls().clear();
    root->Find("fixed/cupboard2")->SetActive(true);
    // The instanced root's components wake first, then the one the outer template added.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"cupboard2.Awake", "cupboard2.OnEnable", "cupboard2.Awake", "cupboard2.OnEnable",
                                                 "shelf0.Awake", "shelf0.OnEnable"}));
}

// An inactive root is built in full but gets no calls; its first activation then delivers Awake
// and OnEnable to it and to its child.
TEST_F(InstantiateTest, InactiveTemplateWakesOnlyWhenActivated)
{
    Node* hidden = Instantiate("prefab/hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->ActiveSelf());
    EXPECT_TRUE(Calls().empty());
    hidden->SetActive(true);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"hidden(Clone).Awake", "hidden(Clone).OnEnable", "inner.Awake", "inner.OnEnable"}));
}

// Changes one instance and looks for the change elsewhere.
TEST_F(InstantiateTest, InstanceIsSeparateFromTheTemplateAndOtherInstances)
{
    const auto panel = Resources::Load<Template>("prefab/panel");
    Node* a = Instantiate(panel);
    Node* b = Instantiate(panel);
    // The template gives count 7. After 99 is written to a, both b and an instance made later must
    // still read 7, so neither the instances nor the template share the value.
    a->GetComponent<Probe>()->count = 99;
    EXPECT_EQ(b->GetComponent<Probe>()->count, 7);
    EXPECT_EQ(Instantiate(panel)->GetComponent<Probe>()->count, 7);
    // The reference must lead into b's own tree, not into a or the template.
    EXPECT_EQ(b->Find("closebtn")->GetComponent<Clicker>()->target.Get(), b->Find("content"));
}

// Clones a node that has changed since it was instantiated, so the copy has to come from the live
// state and not from the template.
TEST_F(InstantiateTest, CloneOfALiveNodeRemapsInnerReferencesAndKeepsOuterOnes)
{
    // Lies outside the panel's tree, so a reference to it has no counterpart in the copy and must
    // stay as it is.
    Node* outside = Node::Create("outside");
    Node* panel = Instantiate("prefab/panel");
    Clicker* clicker = panel->Find("closebtn")->GetComponent<Clicker>();
    // The template gives three items, so this one lands at index 3.
    clicker->items.push_back(outside);
    panel->GetComponent<Probe>()->count = 41;
    panel->Find("title")->GetComponent<Probe>()->SetEnabled(false);
    panel->Find("title")->AddComponent<Unregistered>();
    panel->Find("title")->SetLocalPosition({5, 6, 7});

    Node* holder = Node::Create("holder");
    LogCapture log;
    // Instantiating the original already recorded its wake calls; without this, front() would be
    // one of those.
    Calls().clear();
    Node* copy = Instantiate(*panel, holder);
    ASSERT_NE(copy, nullptr);
    // The suffix is added to the source's current name, which already ends in "(Clone)".
    EXPECT_EQ(copy->Name(), "panel(Clone)(Clone)");
    EXPECT_EQ(copy->Parent(), holder);
    // One line, naming the component and the node's path; the rest of the tree is still copied.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{
                               "Instantiate: 'Unregistered' on 'panel(Clone)/title' is not a registered component; not copied"});
    EXPECT_EQ(Calls().front(), "panel(Clone)(Clone).Awake");

    EXPECT_EQ(copy->GetComponent<Probe>()->count, 41);
    EXPECT_EQ(copy->GetComponent<Probe>()->reward.id, 12);
    EXPECT_EQ(copy->Tag(), "popup");
    EXPECT_FALSE(copy->Find("content")->ActiveSelf());
    EXPECT_EQ(copy->Find("title")->LocalPosition(), glm::vec3(5, 6, 7));
    // The enabled flag of a component is copied as well as its fields.
    EXPECT_FALSE(copy->Find("title")->GetComponent<Probe>()->Enabled());
    EXPECT_EQ(copy->Find("title")->GetComponent<Unregistered>(), nullptr);
    EXPECT_EQ(RectField(*copy->Find("closebtn"), "anchoredPosition"), glm::vec2(400, 800));

    const Clicker* copied = copy->Find("closebtn")->GetComponent<Clicker>();
    ASSERT_NE(copied, clicker);
    EXPECT_EQ(copied->target.Get(), copy->Find("content"));
    EXPECT_EQ(copied->probe.Get(), copy->Find("title")->GetComponent<Probe>());
    ASSERT_EQ(copied->items.size(), 4u);
    // The original's first item is the panel itself, so here it must be the copy's root.
    EXPECT_EQ(copied->items[0].Get(), copy);
    EXPECT_EQ(copied->items[3].Get(), outside);
    ASSERT_EQ(copied->onClick.size(), 3u);
    EXPECT_EQ(copied->onClick[0].target.Get(), copy);

    // The copy's buttons act on the copy.
    Invoke(copied->onClick);
    // Had the binding targets not been remapped, the original's receiver would have counted the
    // close instead: 1 on the copy and 0 on the original shows which one was reached.
    EXPECT_EQ(copy->GetComponent<Receiver>()->closed, 1);
    EXPECT_EQ(panel->GetComponent<Receiver>()->closed, 0);
}

// Covers the overload that takes a node pointer, with a node built in code and no parent given.
TEST_F(InstantiateTest, CloneWithoutParentBecomesARootOfTheActiveScene)
{
    Node* original = Node::Create("pooled");
    original->AddComponent<Probe>()->label = "x";
    Node* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_EQ(copy->GetScene(), &SceneManager::GetActiveScene());
    EXPECT_EQ(copy->GetComponent<Probe>()->label, "x");
    // The cast picks the node pointer overload, since a bare nullptr would not say which is meant.
    // A null source gives null.
    EXPECT_EQ(Instantiate(static_cast<const Node*>(nullptr)), nullptr);
}

// Follows a background load through its held and activated states, then a load of an unknown name
// and a repeated load.
TEST_F(InstantiateTest, SceneLoadsByNameThroughTheSceneFiles)
{
    InstallSceneSource();
    const std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync("TestScene");
    // Keeps the finished load from replacing the active scene until the test allows it.
    load->allowSceneActivation = false;
    std::vector<float> progress;
    for (int frame = 0; frame < 5; ++frame) {
        Engine::Step(0.02f);
        progress.push_back(load->progress);
    }
    EXPECT_FALSE(load->isDone);
    // Progress stops at 0.9 while activation is held; the first frame must be below that, so the
    // work is spread over frames.
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_LT(progress.front(), 0.9f);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Empty");

    load->allowSceneActivation = true;
    // One frame is enough to activate a load that is already at 0.9.
    Engine::Step(0.02f);
    EXPECT_TRUE(load->isDone);
    Scene& scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene.Name(), "TestScene");
    ASSERT_EQ(scene.Roots().size(), 2u);
    EXPECT_EQ(scene.Roots()[0]->Name(), "UIManager");
    EXPECT_EQ(scene.Roots()[1]->Name(), "World");
    // References across roots resolve, and were set before anything woke.
    const Clicker* ui = scene.Roots()[0]->GetComponent<Clicker>();
    EXPECT_EQ(ui->target.Get(), scene.Find("World/map"));
    EXPECT_TRUE(ui->targetSetAtAwake);

    LogCapture log;
    SceneManager::LoadScene("NoSuchScene");
    // A failed load leaves the current scene in place.
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "TestScene");
    EXPECT_TRUE(log.Contains("LoadScene 'NoSuchScene': no such scene"));

    SceneManager::LoadScene("TestScene");
    // Still two roots and not four: the load replaces the scene even when it has the same name.
    EXPECT_EQ(SceneManager::GetActiveScene().Roots().size(), 2u);
}

}  // namespace
