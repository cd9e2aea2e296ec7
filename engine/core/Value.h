#pragma once
// The optional argument of a named operation: nothing, a boolean, a number or a text.
// Buttons in templates, host callbacks and SendMessageUpwards all pass one of these.
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Value {
public:
    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(v) {}
    Value(float v) : data_(v) {}
    Value(double v) : data_(static_cast<float>(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::string(v)) {}

    bool IsNone() const { return std::holds_alternative<std::monostate>(data_); }
    bool IsString() const { return std::holds_alternative<std::string>(data_); }

    bool AsBool() const;
    int AsInt() const;
    float AsFloat() const;
    std::string AsString() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, bool, int, float, std::string> data_;
};

}  // namespace engine
