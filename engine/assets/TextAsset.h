#pragma once
// Assets whose content is text: a file's raw text (TextAsset, from .json or .txt) and a parsed
// JSON document (JsonAsset, from .json). Configuration tables and level layouts load as these.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace engine {

struct TextAsset {
    std::string text;
};

struct JsonAsset {
    JsonAsset();
    explicit JsonAsset(nlohmann::ordered_json document);
    ~JsonAsset();

    // Never null.
    const nlohmann::ordered_json& Json() const { return *document; }

    std::unique_ptr<nlohmann::ordered_json> document;
};

}  // namespace engine
