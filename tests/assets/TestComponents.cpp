/*
 * Registers the test component types with the engine's ComponentRegistry and defines the helpers
 * and members the header only declares. A GoogleTest environment is added during static
 * initialisation, and its SetUp runs before the first test, so the types are known by name when
 * tests build templates from them. Components append to the shared Calls() list as they run, and
 * RectField reads a rect back through the registry's JSON instead of a concrete C++ type.
 */
#include "tests/assets/TestComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/RecordField.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace assets_test {
namespace {

// Stands in for the UI's RectTransform when the UI module is not linked in.
class StandInRect : public engine::Component {
public:
    std::string_view TypeName() const override { return "RectTransform"; }
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, anchoredPosition{0.0f}, sizeDelta{100.0f};
};

void RegisterStandInRect()
{
    if (engine::ComponentRegistry::Find("RectTransform")) return;
    engine::ComponentRegistry::Register<StandInRect>("RectTransform")
        .Field("anchorMin", &StandInRect::anchorMin)
        .Field("anchorMax", &StandInRect::anchorMax)
        .Field("pivot", &StandInRect::pivot)
        .Field("anchoredPosition", &StandInRect::anchoredPosition)
        .Field("sizeDelta", &StandInRect::sizeDelta);
}

// The test types, registered once the test program's main has registered the engine's.
class TestComponents : public testing::Environment {
public:
    void SetUp() override
    {
        RegisterStandInRect();
        engine::ComponentRegistry::Register<Probe>("Probe")
            .Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("label", &Probe::label)
            .Field("offset", &Probe::offset)
            .Field("color", &Probe::color)
            .Field("mood", &Probe::mood)
            .Field("numbers", &Probe::numbers)
            .Field("names", &Probe::names)
            .Field("reward", &Probe::reward, engine::RecordCodec<Reward>())
            .AfterLoad([](Probe& probe) { probe.loadedHookRan = true; });
        engine::ComponentRegistry::Register<Clicker>("Clicker")
            .Ref("target", &Clicker::target)
            .Ref("probe", &Clicker::probe)
            .Ref("anyProbe", &Clicker::anyProbe)
            .Ref("items", &Clicker::items)
            .Field("onClick", &Clicker::onClick);
        engine::ComponentRegistry::Register<Receiver>("Receiver");
    }
};

// The initialiser does the work here: it hands the environment to GoogleTest, which owns and
// deletes it.
[[maybe_unused]] testing::Environment* const kTestComponents = testing::AddGlobalTestEnvironment(new TestComponents);

}  // namespace

std::vector<std::string>& Calls()
{
    // Built on first use and kept for the whole run. Nothing here empties it, so entries stay
    // until a caller clears the list through the returned reference.
    static std::vector<std::string> calls;
    return calls;
}

const engine::OperationTable& Probe::Operations() const
{
    static const engine::OperationTable table{engine::Op<&Probe::Ping>("Ping")};
    return table;
}

void Probe::Awake() { Calls().push_back(GetNode()->Name() + ".Awake"); }

const engine::OperationTable& Receiver::Operations() const
{
    static const engine::OperationTable table{
        engine::Op<&Receiver::Close>("Close"),
        engine::Op<&Receiver::Add>("Add"),
    };
    return table;
}

glm::vec2 RectField(const engine::Node& node, const char* field)
{
    for (const auto& component : node.Components()) {
        const engine::FieldJson written = engine::ComponentRegistry::WriteFields(*component);
        if (written["type"] != "RectTransform") continue;
        const auto& value = written.at(field);
        return {value[0].get<float>(), value[1].get<float>()};
    }
    return glm::vec2(-1.0f);
}

}  // namespace assets_test
