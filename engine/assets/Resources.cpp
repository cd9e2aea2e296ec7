/*
 * Turns resource paths into loaded assets and keeps them by type and path. A load checks the
 * path's text, looks in the cache, finds the type's loader, lets FindFile pick a file by
 * extension, runs the loader and caches the result if it is not null. The typed templates in the
 * header reach this code through std::type_index and shared_ptr<void>, so the type used as the key
 * must be the one the loader makes. Root, loaders and cache share one static state without a lock.
 */
#include "engine/assets/Resources.h"

#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace engine {
namespace {

struct LoaderEntry {
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<void>(const AssetFile&)> load;
};

// For a program at /opt/app/bin/game the two parent steps give /opt/app, so the root is
// /opt/app/assets if that directory exists. Where /proc/self/exe cannot be read, the root is
// "assets", relative to the working directory.
std::filesystem::path DefaultRoot()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = program.parent_path().parent_path() / "assets";
        if (std::filesystem::is_directory(beside, error)) return beside;
    }
    return "assets";
}

std::shared_ptr<TextAsset> LoadText(const AssetFile& file)
{
    auto asset = std::make_shared<TextAsset>();
    if (!Resources::ReadFile(file.file, asset->text)) return nullptr;
    return asset;
}

std::shared_ptr<JsonAsset> LoadJson(const AssetFile& file)
{
    std::string text;
    if (!Resources::ReadFile(file.file, text)) return nullptr;
    std::string error;
    std::optional<json::Json> document = json::Parse(text, &error);
    if (!document) {
        Log::Error("{}{}: {}", file.path, file.extension, error);
        return nullptr;
    }
    return std::make_shared<JsonAsset>(std::move(*document));
}

struct ResourceState {
    std::filesystem::path root = DefaultRoot();
    std::map<std::type_index, LoaderEntry> loaders;
    // Asset type, then path as asked, so one path can hold a text, a JSON and a template asset
    // side by side. std::less<> lets a string_view be looked up without building a string.
    std::map<std::type_index, std::map<std::string, std::shared_ptr<void>, std::less<>>> cache;

    // Fills the loader table directly: going through RegisterLoader would call State() again while
    // its static is still being built.
    ResourceState()
    {
        Add<TextAsset>({".json", ".txt"}, &LoadText);
        Add<JsonAsset>({".json"}, &LoadJson);
        Add<Template>({".json"}, &Template::LoadFile);
    }

    template <class T>
    void Add(std::vector<std::string> extensions, std::shared_ptr<T> (*load)(const AssetFile&))
    {
        loaders[typeid(T)] =
            LoaderEntry{std::move(extensions), [load](const AssetFile& f) -> std::shared_ptr<void> { return load(f); }};
    }
};

ResourceState& State()
{
    static ResourceState state;
    return state;
}

bool RegularFile(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

// The file a loader with these extensions reads for `path`: an extension already in the path
// first, then each extension in turn. False when none exists.
bool FindFile(const std::filesystem::path& base, std::string_view path, const std::vector<std::string>& extensions,
              AssetFile& found)
{
    // A path that already ends in an extension is tried as it stands: "prefab/uimask.json" gives
    // the asset path "prefab/uimask" and the extension ".json". If no such file exists, the search
    // goes on below.
    for (const std::string& extension : extensions) {
        if (path.size() > extension.size() && path.ends_with(extension)) {
            const std::filesystem::path direct = base;
            if (RegularFile(direct)) {
                found = AssetFile{std::string(path.substr(0, path.size() - extension.size())), direct, extension};
                return true;
            }
        }
    }
    // The extension is appended, not replaced, so a dot in the name survives: "icon.v2" becomes
    // "icon.v2.png". The first extension with a file wins, so the order in the loader's list
    // decides between uimask.json and uimask.txt.
    for (const std::string& extension : extensions) {
        std::filesystem::path candidate = base;
        candidate += extension;
        if (RegularFile(candidate)) {
            found = AssetFile{std::string(path), std::move(candidate), extension};
            return true;
        }
    }
    return false;
}

// Judges the text alone and never touches the disk. Only a whole part equal to ".." is refused:
// "a/../b" fails, "a..b/c" passes. An empty path fails too.
bool SafePath(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

void LogRefused(std::string_view path)
{
    Log::Error("加载失败{}: refused, resource paths stay inside the resource root (no '..', no absolute path)", path);
}

}  // namespace

// A default asset holds a JSON null value, not a null pointer. Constructors and destructor are
// defined here, where the JSON type is complete, as destroying the unique_ptr needs it.
JsonAsset::JsonAsset() : document(std::make_unique<nlohmann::ordered_json>()) {}
JsonAsset::JsonAsset(nlohmann::ordered_json json) : document(std::make_unique<nlohmann::ordered_json>(std::move(json))) {}
JsonAsset::~JsonAsset() = default;

void Resources::SetRoot(std::filesystem::path directory)
{
    ResourceState& s = State();
    s.root = std::move(directory);
    // Cached paths are relative to the root, so under a new one they could name other files.
    s.cache.clear();
}

const std::filesystem::path& Resources::Root() { return State().root; }

void Resources::RegisterErased(std::type_index type, std::vector<std::string> extensions, ErasedLoader loader)
{
    ResourceState& s = State();
    s.loaders[type] = LoaderEntry{std::move(extensions), std::move(loader)};
    // Assets made by the replaced loader must not be handed out as the new loader's.
    s.cache.erase(type);
}

bool Resources::IsSafePath(std::string_view path)
{
    if (SafePath(path)) return true;
    LogRefused(path);
    return false;
}

std::filesystem::path Resources::FullPath(std::string_view path)
{
    if (!IsSafePath(path)) return {};
    return State().root / std::filesystem::path(path);
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, std::string_view path)
{
    if (!SafePath(path)) {
        LogRefused(path);
        return nullptr;
    }
    ResourceState& s = State();
    auto& cached = s.cache[type];
    if (auto hit = cached.find(path); hit != cached.end()) return hit->second;
    const auto entry = s.loaders.find(type);
    if (entry == s.loaders.end()) {
        Log::Error("加载失败{}: no loader is registered for this asset type ({})", path, type.name());
        return nullptr;
    }
    AssetFile file;
    if (!FindFile(s.root / std::filesystem::path(path), path, entry->second.extensions, file)) {
        Log::Error("加载失败{}", path);
        return nullptr;
    }
    // The loader may load other assets (nested templates): copy what it needs, look up again after.
    const auto load = entry->second.load;
    std::shared_ptr<void> asset = load(file);
    if (!asset) return nullptr;
    // `cached` is not reused here: a loader that changes the root or registers this type again
    // would have erased the map it refers to.
    s.cache[type][std::string(path)] = asset;
    return asset;
}

bool Resources::ExistsErased(std::type_index type, std::string_view path)
{
    if (!SafePath(path)) return false;
    ResourceState& s = State();
    const auto entry = s.loaders.find(type);
    if (entry == s.loaders.end()) return false;
    AssetFile file;
    return FindFile(s.root / std::filesystem::path(path), path, entry->second.extensions, file);
}

bool Resources::LoadByExtension(std::string_view path, std::string_view extension)
{
    for (const auto& [type, entry] : State().loaders) {
        if (std::find(entry.extensions.begin(), entry.extensions.end(), extension) != entry.extensions.end()) {
            // Copied because the loader run by LoadErased may change the table being walked. The
            // first type that lists the extension settles the result; no other type is tried if
            // its load fails.
            const std::type_index found = type;
            return LoadErased(found, path) != nullptr;
        }
    }
    return false;
}

bool Resources::ExistsWithExtension(std::string_view path, std::string_view extension)
{
    if (!SafePath(path)) return false;
    std::filesystem::path file = State().root / std::filesystem::path(path);
    // Unlike FindFile, this adds the extension even when the path has it: "a.png" with ".png"
    // looks for a.png.png.
    file += extension;
    return RegularFile(file);
}

bool Resources::Exists(std::string_view path)
{
    if (!SafePath(path)) return false;
    ResourceState& s = State();
    for (const auto& [type, entry] : s.loaders) {
        AssetFile file;
        if (FindFile(s.root / std::filesystem::path(path), path, entry.extensions, file)) return true;
    }
    return false;
}

void Resources::UnloadErased(std::type_index type, std::string_view path)
{
    ResourceState& s = State();
    auto cached = s.cache.find(type);
    if (cached == s.cache.end()) return;
    if (auto hit = cached->second.find(path); hit != cached->second.end()) cached->second.erase(hit);
}

std::size_t Resources::UnloadUnusedErased(std::type_index type, const std::function<bool(const void*)>& drop)
{
    ResourceState& s = State();
    auto cached = s.cache.find(type);
    if (cached == s.cache.end()) return 0;
    // A count of 1 means only the cache holds the asset; one panel holding it makes 2, and it
    // stays. The count is tested first, so `drop` is asked only about assets that could go.
    return std::erase_if(cached->second,
                         [&](const auto& entry) { return entry.second.use_count() == 1 && drop(entry.second.get()); });
}

void Resources::Unload(std::string_view path)
{
    for (auto& [type, cached] : State().cache) {
        if (auto hit = cached.find(path); hit != cached.end()) cached.erase(hit);
    }
}

void Resources::Clear() { State().cache.clear(); }

bool Resources::ReadFile(const std::filesystem::path& file, std::string& contents)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Resources: cannot open '{}'", file.string());
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // The check is on `in`, not on `buffer`: inserting an empty file sets failbit on `buffer`, yet
    // an empty file counts as read and gives an empty string. `contents` is left untouched on
    // failure.
    if (in.bad()) {
        Log::Error("Resources: cannot read '{}'", file.string());
        return false;
    }
    contents = std::move(buffer).str();
    return true;
}

}  // namespace engine
