#pragma once
// Small components the asset tests build templates from: a value-field carrier (Probe), a
// button-like component with references and bindings (Clicker) and an operation target (Receiver).
#include "engine/assets/Binding.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/json/JsonRecord.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace assets_test {

// Every lifecycle call and operation of the test components, in order ("title.Awake").
std::vector<std::string>& Calls();

enum class Mood { Calm = 0, Busy = 1, Sleepy = 2 };

struct Reward {
    int id = 0;
    int amount = 0;
};
ST_JSON_RECORD(Reward, id, amount)

class Probe : public engine::Component {
public:
    std::string_view TypeName() const override { return "Probe"; }
    const engine::OperationTable& Operations() const override;
    void Ping(std::string text) { Calls().push_back(GetNode()->Name() + ".Ping " + text); }

    int count = 0;
    float speed = 1.0f;
    std::string label;
    glm::vec2 offset{0.0f};
    glm::vec4 color{1.0f};
    Mood mood = Mood::Calm;
    std::vector<int> numbers;
    std::vector<std::string> names;
    Reward reward;
    bool loadedHookRan = false;

protected:
    void Awake() override;
    void OnEnable() override { Calls().push_back(GetNode()->Name() + ".OnEnable"); }
};

class Clicker : public engine::Component {
public:
    std::string_view TypeName() const override { return "Clicker"; }
    void Click() { engine::Invoke(onClick); }

    engine::Ref<engine::Node> target;
    engine::Ref<Probe> probe;
    engine::Ref<Probe> anyProbe;
    std::vector<engine::Ref<engine::Node>> items;
    std::vector<engine::Binding> onClick;
    bool targetSetAtAwake = false;

protected:
    void Awake() override
    {
        targetSetAtAwake = static_cast<bool>(target);
        Calls().push_back(GetNode()->Name() + ".Awake");
    }
    void OnEnable() override { Calls().push_back(GetNode()->Name() + ".OnEnable"); }
};

class Receiver : public engine::Component {
public:
    std::string_view TypeName() const override { return "Receiver"; }
    const engine::OperationTable& Operations() const override;
    void Close() { ++closed; }
    void Add(int amount) { added += amount; }

    int closed = 0;
    int added = 0;
};

// The rect of a UI node as the registered RectTransform wrote it (its own fields, by name).
glm::vec2 RectField(const engine::Node& node, const char* field);

}  // namespace assets_test
