/*
 * Turns a JSON value into text by first flattening it to one line and, when that is too wide,
 * opening one level and treating each member the same way.
 */
#include "JsonText.h"

namespace levels {
namespace {

// Keys go through dump() as well, so they are quoted and escaped like any string value.
std::string Inline(const nlohmann::ordered_json& value)
{
    if (value.is_object()) {
        if (value.empty()) return "{}";
        std::string out = "{ ";
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ", ";
            first = false;
            out += nlohmann::ordered_json(key).dump() + ": " + Inline(member);
        }
        return out + " }";
    }
    if (value.is_array()) {
        if (value.empty()) return "[]";
        std::string out = "[";
        bool first = true;
        for (const auto& member : value) {
            if (!first) out += ", ";
            first = false;
            out += Inline(member);
        }
        return out + "]";
    }
    return value.dump();
}

// The caller has already written the indentation and key, so only later lines are padded here.
void Write(const nlohmann::ordered_json& value, int indent, std::size_t lineWidth, std::string& out)
{
    const std::string flat = Inline(value);
    // At indent 4 and width 120, a container of up to 116 characters stays on one line; scalars
    // are never broken.
    if ((!value.is_object() && !value.is_array()) || flat.size() + indent <= lineWidth) {
        out += flat;
        return;
    }
    const std::string pad(indent + 2, ' ');
    const bool isObject = value.is_object();
    out += isObject ? "{\n" : "[\n";
    bool first = true;
    // items() also walks arrays, giving the index as key, which is ignored there.
    for (const auto& [key, member] : value.items()) {
        if (!first) out += ",\n";
        first = false;
        out += pad;
        if (isObject) out += nlohmann::ordered_json(key).dump() + ": ";
        Write(member, indent + 2, lineWidth, out);
    }
    out += '\n';
    out.append(static_cast<std::size_t>(indent), ' ');
    out += isObject ? '}' : ']';
}

}  // namespace

std::string WriteJsonText(const nlohmann::ordered_json& value, std::size_t lineWidth)
{
    std::string out;
    Write(value, 0, lineWidth, out);
    out += "\n";
    return out;
}

}  // namespace levels
