#pragma once
// A parsed template (prefab) or scene file: an immutable node tree with its components' field
// values, nested templates already expanded and references resolved to nodes of the tree. It is
// parsed once and shared through Resources::Load<Template>; Instantiate builds live nodes from it.
// The file format is described in engine/assets/FORMAT.md.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct AssetFile;
struct TemplateData;

class Template {
public:
    explicit Template(std::unique_ptr<TemplateData> data);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    // Parses a template from a document. `path` names it in error lines ("prefab/uimask").
    // Bad parts are reported and skipped; null only when the document is not a node object.
    static std::shared_ptr<Template> FromJson(std::string_view path, const nlohmann::ordered_json& document);
    // The Resources loader (".json").
    static std::shared_ptr<Template> LoadFile(const AssetFile& file);

    const std::string& Path() const;
    const std::string& RootName() const;
    // Set for scene files: the root's "scene" key.
    const std::string& SceneName() const;
    bool IsScene() const { return !SceneName().empty(); }
    std::size_t NodeCount() const;

    const TemplateData& Data() const { return *data_; }

private:
    std::unique_ptr<TemplateData> data_;
};

}  // namespace engine
