// Instantiating a panel-sized template: 50 nodes, three components each (a UI rect, a
// value-carrying component and a button-like one with references and a binding).
// Target: at most 50 µs per instance.
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

class BenchLabel : public Component {
public:
    std::string_view TypeName() const override { return "BenchLabel"; }
    std::string text;
    int fontSize = 24;
    glm::vec4 color{1.0f};
    bool raycastTarget = false;
};

class BenchButton : public Component {
public:
    std::string_view TypeName() const override { return "BenchButton"; }
    Ref<Node> target;
    Ref<BenchLabel> label;
    std::vector<Binding> onClick;
};

class BenchRect : public Component {
public:
    std::string_view TypeName() const override { return "BenchRect"; }
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, anchoredPosition{0.0f}, sizeDelta{100.0f};
};

// The bench's stand-in types, registered before any benchmark runs (see main).
void RegisterBenchComponents()
{
    // The strings here must match the keys PanelDocument writes. raycastTarget has no key there.
    ComponentRegistry::Register<BenchLabel>("BenchLabel")
        .Field("text", &BenchLabel::text)
        .Field("fontSize", &BenchLabel::fontSize)
        .Field("color", &BenchLabel::color)
        .Field("raycastTarget", &BenchLabel::raycastTarget);
    // target and label go through Ref because the JSON gives them as a node path, plus a component
    // name for label, rather than as plain values.
    ComponentRegistry::Register<BenchButton>("BenchButton")
        .Ref("target", &BenchButton::target)
        .Ref("label", &BenchButton::label)
        .Field("onClick", &BenchButton::onClick);
    ComponentRegistry::Register<BenchRect>("BenchRect")
        .Field("anchorMin", &BenchRect::anchorMin)
        .Field("anchorMax", &BenchRect::anchorMax)
        .Field("pivot", &BenchRect::pivot)
        .Field("anchoredPosition", &BenchRect::anchoredPosition)
        .Field("sizeDelta", &BenchRect::sizeDelta);
}

// Root with 7 rows of 7 cells: 50 nodes. Every cell's button points at its own label and row.
nlohmann::ordered_json PanelDocument()
{
    // path starts below the root and leaves out the root's name, as in "row2/cell3". target and
    // label both use it, so each button refers to its own node.
    auto node = [](const std::string& name, const std::string& path) {
        return nlohmann::ordered_json{
            {"name", name},
            {"transform", {{"scale", {1, 1, 1}}}},
            {"components",
             {{{"type", "BenchRect"}, {"anchoredPosition", {10, 20}}, {"sizeDelta", {120, 80}}},
              {{"type", "BenchLabel"}, {"text", name}, {"fontSize", 32}, {"color", {1, 0.5, 0.5, 1}}},
              {{"type", "BenchButton"},
               {"target", {{"node", path}}},
               {"label", {{"node", path}, {"component", "BenchLabel"}}},
               {"onClick", {{{"target", ""}, {"operation", "Close"}, {"argument", 1}}}}}}},
        };
    };
    nlohmann::ordered_json root = node("panel", "");
    root["children"] = nlohmann::ordered_json::array();
    for (int r = 0; r < 7; ++r) {
        const std::string rowName = "row" + std::to_string(r);
        nlohmann::ordered_json row = node(rowName, rowName);
        row["children"] = nlohmann::ordered_json::array();
        // Six cells, since the row is itself a node: 1 + 7 + 7 * 6 = 50, the count
        // InstantiatePanel checks.
        for (int c = 0; c < 6; ++c) {
            const std::string cellName = "cell" + std::to_string(c);
            row["children"].push_back(node(cellName, rowName + "/" + cellName));
        }
        root["children"].push_back(std::move(row));
    }
    return root;
}

void InstantiatePanel(benchmark::State& state)
{
    Log::SetMinimumLevel(LogLevel::Error);
    const std::shared_ptr<Template> panel = Template::FromJson("bench/panel", PanelDocument());
    if (!panel || panel->NodeCount() != 50) {
        state.SkipWithError("the bench template did not parse to 50 nodes");
        return;
    }
    Node* parent = Node::Create("canvas");
    std::vector<Node*> made;
    made.reserve(32);
    for (auto _ : state) {
        made.push_back(Instantiate(*panel, parent));
        // Clones are destroyed in batches with the clock stopped, so only Instantiate and the
        // push_back are timed. Emptying the vector at capacity also keeps push_back from
        // reallocating, and clear() leaves the capacity as it was.
        if (made.size() == made.capacity()) {
            state.PauseTiming();
            for (Node* n : made) Destroy(n);
            Engine::FlushDestroyed();
            made.clear();
            state.ResumeTiming();
        }
    }
    state.counters["nodes"] = static_cast<double>(panel->NodeCount());
    // The loop can end on a partly filled batch: with a capacity of 32, 100 iterations leave 4
    // clones that the loop did not destroy.
    SceneManager::Reset();
}
BENCHMARK(InstantiatePanel)->Unit(benchmark::kMicrosecond);

void ParsePanel(benchmark::State& state)
{
    Log::SetMinimumLevel(LogLevel::Error);
    // Built once outside the loop, so the cost of composing the JSON stays out of the parse
    // figure.
    const nlohmann::ordered_json document = PanelDocument();
    for (auto _ : state) benchmark::DoNotOptimize(Template::FromJson("bench/panel", document));
}
BENCHMARK(ParsePanel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    RegisterBenchComponents();
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv, so whatever is left is a
    // mistyped or foreign argument.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
