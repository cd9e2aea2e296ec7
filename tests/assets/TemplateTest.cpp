/*
 * Tests how JSON templates are read, nested and written back. Loading a template resolves nested
 * templates and reports mistakes in the file; Instantiate then builds nodes whose fields,
 * references and click bindings are compared with the fixtures. Mistakes cost just the part they
 * are in, so several tests check both the log lines and what survived. As in the other asset
 * tests, the scene, resource root and call list are global and are reset before each test.
 */
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/assets/TestComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;
using namespace assets_test;

namespace {

// An absolute path made from the source directory macro, independent of where the tests are
// started.
const std::filesystem::path kFixtures = std::filesystem::path(SHELFTOWN_SOURCE_DIR) / "tests/assets/fixtures/root";

// Starts each test with an empty scene and call list; the scene is reset afterwards too, so no
// nodes outlive their test.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SceneManager::Reset();
        Resources::SetRoot(kFixtures);
        Calls().clear();
    }
    void TearDown() override { SceneManager::Reset(); }
};

// Walks through one panel that uses each supported kind of field, then clicks its button to show
// that the bindings work.
TEST_F(TemplateTest, PanelFieldsReferencesAndBindingsSurviveInstantiation)
{
    Node* panel = Instantiate("prefab/panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Name(), "panel(Clone)");
    EXPECT_EQ(panel->Tag(), "popup");
    // No parent was given, so the panel belongs to the active scene.
    EXPECT_EQ(panel->GetScene(), &SceneManager::GetActiveScene());

    const Probe* probe = panel->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 7);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->label, "hello");
    EXPECT_EQ(probe->offset, glm::vec2(3, -4));
    EXPECT_EQ(probe->color, glm::vec4(1, 0.5f, 0.25f, 1));
    // The enum field is compared as its enumerator; it is stored as the number 2.
    EXPECT_EQ(probe->mood, Mood::Sleepy);
    EXPECT_EQ(probe->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(probe->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(probe->reward.id, 12);
    EXPECT_EQ(probe->reward.amount, 3);
    // Set by the component's own hook for finished loading, so the hook must have run on the
    // instance.
    EXPECT_TRUE(probe->loadedHookRan);

    Node* title = panel->Find("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->LocalPosition(), glm::vec3(1, 2, 0));
    EXPECT_EQ(title->LocalScale(), glm::vec3(2, 2, 1));
    EXPECT_FALSE(panel->Find("content")->ActiveSelf());

    // Rect: given keys set, missing ones at their documented defaults.
    EXPECT_EQ(RectField(*panel, "sizeDelta"), glm::vec2(1080, 1920));
    // The template leaves this key out, so the value is the default, the centre of the parent.
    EXPECT_EQ(RectField(*panel, "anchorMin"), glm::vec2(0.5f, 0.5f));
    Node* close = panel->Find("closebtn");
    EXPECT_EQ(RectField(*close, "anchoredPosition"), glm::vec2(400, 800));

    Clicker* clicker = close->GetComponent<Clicker>();
    ASSERT_NE(clicker, nullptr);
    EXPECT_EQ(clicker->target.Get(), panel->Find("content"));
    EXPECT_EQ(clicker->probe.Get(), title->GetComponent<Probe>());
    // A reference can go more than one level down, with the path's parts separated by slashes.
    EXPECT_EQ(clicker->anyProbe.Get(), panel->Find("content/row")->GetComponent<Probe>());
    ASSERT_EQ(clicker->items.size(), 3u);
    EXPECT_EQ(clicker->items[0].Get(), panel);
    EXPECT_EQ(clicker->items[1].Get(), panel->Find("content/row"));
    // A null entry keeps its place in the list, so the size stays 3.
    EXPECT_FALSE(clicker->items[2]);
    ASSERT_EQ(clicker->onClick.size(), 3u);
    EXPECT_EQ(clicker->onClick[1].argument, Value(5));

    // Runs the three bindings in list order: the close, Add with 5, then the ping on the title.
    // The checks below read one trace of each.
    clicker->Click();
    const Receiver* receiver = panel->GetComponent<Receiver>();
    EXPECT_EQ(receiver->closed, 1);
    EXPECT_EQ(receiver->added, 5);
    EXPECT_EQ(Calls().back(), "title.Ping hi");
}

// Writing is the reverse of reading: live references turn back into node paths.
TEST_F(TemplateTest, FieldsWriteBackAsTheyWereRead)
{
    Node* panel = Instantiate("prefab/panel");
    const Clicker* clicker = panel->Find("closebtn")->GetComponent<Clicker>();
    // Passing the panel as root makes the written paths relative to it, as they are in the
    // template file.
    const FieldJson written = ComponentRegistry::WriteFields(*clicker, panel);
    EXPECT_EQ(written["type"], "Clicker");
    EXPECT_EQ(written["target"], FieldJson({{"node", "content"}}));
    // A component reference needs the type beside the node path, since a node can hold several
    // components.
    EXPECT_EQ(written["probe"], FieldJson({{"node", "title"}, {"component", "Probe"}}));
    // The empty path stands for the root itself.
    EXPECT_EQ(written["items"][0], FieldJson({{"node", ""}}));
    // An unset reference is written as null and not dropped, so later items keep their index.
    EXPECT_TRUE(written["items"][2].is_null());
    EXPECT_EQ(written["onClick"][1], FieldJson({{"target", ""}, {"operation", "Add"}, {"argument", 5}}));
    // Without a root, references name the full scene path.
    EXPECT_EQ(ComponentRegistry::WriteFields(*clicker)["target"], FieldJson({{"node", "panel(Clone)/content"}}));

    const FieldJson probe = ComponentRegistry::WriteFields(*panel->GetComponent<Probe>());
    // Comparing the text also fixes the key order, type first and then the fields in registration
    // order, and the number format: 3 in a float pair is written as 3.0.
    EXPECT_EQ(probe.dump(), R"({"type":"Probe","count":7,"speed":2.5,"label":"hello","offset":[3.0,-4.0],)"
                            R"("color":[1.0,0.5,0.25,1.0],"mood":2,"numbers":[1,2,3],"names":["a","b"],)"
                            R"("reward":{"id":12,"amount":3}})");
}

// One template is placed three times inside another, with different overrides, and each copy must
// stay independent.
TEST_F(TemplateTest, NestedTemplatesExpandWithOverridesAndTheirOwnReferences)
{
    const auto outer = Resources::Load<Template>("prefab/outer");
    ASSERT_NE(outer, nullptr);
    Node* root = Instantiate(outer);
    ASSERT_NE(root, nullptr);
    Node* first = root->Find("fixed/cupboard1");
    Node* second = root->Find("fixed/cupboard2");
    Node* unnamed = root->Find("fixed/cupboard");  // keeps the nested root's own name
    // Stops here if a path is wrong, because the loop below dereferences all three.
    ASSERT_TRUE(first && second && unnamed);

    // Each instance's internal reference points into that instance.
    for (Node* cupboard : {first, second, unnamed}) {
        // All three copies have a child called shelf0, so a reference resolved by name over the
        // whole tree would hit the wrong one in two of them.
        EXPECT_EQ(cupboard->GetComponent<Clicker>()->target.Get(), cupboard->Find("shelf0")) << cupboard->Name();
        // cupboard2 has one child added by the outer template, hence 3 against 2.
        EXPECT_EQ(cupboard->ChildCount(), cupboard == second ? 3u : 2u);
    }
    // Overrides: rect keys one by one, the active flag; added components and children come last.
    EXPECT_EQ(RectField(*first, "anchoredPosition"), glm::vec2(-330, 400));
    EXPECT_EQ(RectField(*first, "sizeDelta"), glm::vec2(300, 400));
    EXPECT_EQ(RectField(*unnamed, "anchoredPosition"), glm::vec2(10, 20));
    EXPECT_FALSE(second->ActiveSelf());
    // Index 2, behind the two children that came with the nested template.
    EXPECT_EQ(second->GetChild(2)->Name(), "extra");
    ASSERT_EQ(second->GetComponents<Probe>().size(), 1u);
    EXPECT_EQ(second->GetComponents<Probe>()[0]->label, "added");

    // The outer template reaches into its instances.
    const Clicker* top = root->GetComponent<Clicker>();
    // These paths pass through an instance, so they can be resolved only once the nested templates
    // have been expanded.
    EXPECT_EQ(top->target.Get(), second->Find("shelf0"));
    EXPECT_EQ(top->probe.Get(), first->Find("shelf0")->GetComponent<Probe>());
}

// prefab/cycle_a contains prefab/cycle_b, which contains prefab/cycle_a again; loading has to stop
// there and not recurse without end.
TEST_F(TemplateTest, TemplateCycleIsReportedAndTheRestLoads)
{
    LogCapture log;
    const auto a = Resources::Load<Template>("prefab/cycle_a");
    ASSERT_NE(a, nullptr);
    // The message spells out the whole chain, so the file that closes the loop can be found.
    EXPECT_TRUE(log.Contains("template cycle prefab/cycle_a -> prefab/cycle_b -> prefab/cycle_a"));
    Node* root = Instantiate(a);
    EXPECT_NE(root->Find("keep"), nullptr);
    EXPECT_NE(root->Find("b/bchild"), nullptr);
    EXPECT_NE(root->Find("b/again"), nullptr);
    // The node where the loop closes is kept but stays without children, since its template is not
    // expanded again.
    EXPECT_EQ(root->Find("b/again")->ChildCount(), 0u);
}

// One file holds a dozen separate mistakes; each is named in the log, and the sound content around
// them still loads.
TEST_F(TemplateTest, MalformedContentIsReportedOnceAndTheRestLoads)
{
    LogCapture log;
    const auto broken = Resources::Load<Template>("prefab/mistakes");
    ASSERT_NE(broken, nullptr);
    // The order is part of the check: mistakes in keys, types, transforms and children come first,
    // those in component fields after them. A reference can be judged only when all nodes are
    // known.
    const std::vector<std::string> expected = {
        "prefab/mistakes.json: node 'mistakes': unknown key 'colour'",
        "prefab/mistakes.json: node 'mistakes': unknown component type 'NoSuchComponent'; skipped",
        "prefab/mistakes.json: node 'mistakes/badtransform': transform.position: [1]: expected a number, got string",
        "加载失败prefab/absent (template of node 'mistakes/hole' in prefab/mistakes.json)",
        "prefab/mistakes.json: node 'mistakes': a child is number, not a node object; skipped",
        "prefab/mistakes.json: node 'mistakes': Probe.count: expected an integer, got string",
        "prefab/mistakes.json: node 'mistakes': Probe: unknown field 'speeed'",
        "prefab/mistakes.json: node 'mistakes': Probe.offset: expected an array of 2 numbers, got array",
        "prefab/mistakes.json: node 'mistakes': Clicker.target: no node 'missing/child' in this template",
        "prefab/mistakes.json: node 'mistakes': Clicker.probe: node 'good' has no Receiver",
        "prefab/mistakes.json: node 'mistakes': Clicker.onClick[0].target: no node 'nowhere' in this template",
        "prefab/mistakes.json: node 'mistakes': Clicker.onClick[1]: expected {\"target\": path, \"operation\": name, "
        "\"argument\": value}; skipped",
    };
    EXPECT_EQ(log.Lines(), expected);

    log.Clear();
    Node* root = Instantiate(broken);
    // Mistakes are reported at load, not again for each instance. The streamed front() is
    // evaluated just when the check fails, so it is never called on an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    const Probe* probe = root->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    // The bad value leaves the field at its default, while label in the same component is still
    // read.
    EXPECT_EQ(probe->count, 0);
    EXPECT_EQ(probe->label, "kept");
    EXPECT_EQ(root->Find("good")->GetComponent<Probe>()->count, 4);
    EXPECT_NE(root->Find("hole"), nullptr);
    // A position with one bad number is dropped whole, not applied in part.
    EXPECT_EQ(root->Find("badtransform")->LocalPosition(), glm::vec3(0.0f));
    const Clicker* clicker = root->GetComponent<Clicker>();
    EXPECT_FALSE(clicker->target);
    // Two bindings were given. The one with an unknown target stays with an empty target; the one
    // of the wrong shape is skipped, so one is left.
    ASSERT_EQ(clicker->onClick.size(), 1u);
    EXPECT_FALSE(clicker->onClick[0].target);
    // good, badtransform and hole; the child that was a number adds no node.
    EXPECT_EQ(root->ChildCount(), 3u);
}

// Both texts are valid JSON, so parsing succeeds and it is the template reader that turns them
// down.
TEST_F(TemplateTest, DocumentsThatAreNotNodesGiveNoTemplate)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"[1, 2]", "inline/doc.json: the template is not a node object (got array)"},
        {"\"x\"", "inline/doc.json: the template is not a node object (got string)"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // FromJson reads no file here: the path serves to name the document in messages, with
        // .json added.
        EXPECT_EQ(Template::FromJson("inline/doc", FieldJson::parse(c.text)), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0], c.message);
    }
}

// A failed load by path logs once and returns null.
TEST_F(TemplateTest, MissingTemplateInstantiatesNothing)
{
    LogCapture log;
    EXPECT_EQ(Instantiate("prefab/none"), nullptr);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"加载失败prefab/none"});
    // No empty placeholder node may be left in the scene.
    EXPECT_TRUE(SceneManager::GetActiveScene().Roots().empty());
}

}  // namespace
