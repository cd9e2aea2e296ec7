#pragma once
// The packaged resource tree: assets loaded by extension-less path ("prefab/uimask",
// "GoodIcon/12", "Music/button0", "ConfigData/gameconfig1"), once, and kept in a cache until
// unloaded. Each asset type has a loader registered with the file extensions it reads; the
// engine registers TextAsset (.json, .txt), JsonAsset (.json) and Template (.json), and the
// picture, sound and skeleton modules register theirs.
//
// A missing asset logs "加载失败" followed directly by its path and yields null; it is not
// cached, so a later request looks again. Paths never leave the root: ".." parts, absolute
// paths and backslashes are refused.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

// What a loader gets: the path as asked and the file found for it.
struct AssetFile {
    std::string path;            // "prefab/uimask"
    std::filesystem::path file;  // <root>/prefab/uimask.json
    std::string extension;       // ".json"
};

class Resources {
public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const AssetFile& file)>;

    // The resource root (the app's --assets). Default: the packaged tree beside the program
    // (<program dir>/../assets), else ./assets. Changing it empties the cache.
    static void SetRoot(std::filesystem::path directory);
    static const std::filesystem::path& Root();

    // Extensions are tried in the order given. A loader returns null after logging why the file
    // could not be read. Registering a type again replaces its loader.
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions, Loader<T> loader)
    {
        RegisterErased(typeid(T), std::move(extensions),
                       [loader = std::move(loader)](const AssetFile& file) -> std::shared_ptr<void> { return loader(file); });
    }

    // The cached asset, else the loaded one; null when it is missing or unreadable.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path)
    {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), path));
    }

    // The asset at `path` loaded as the type whose loader reads files with `extension` (".png"),
    // for code that names files but not types (preloading). False when there is none.
    static bool LoadByExtension(std::string_view path, std::string_view extension);
    // Whether a file with that extension lies at the path. Nothing is logged.
    static bool ExistsWithExtension(std::string_view path, std::string_view extension);

    // True when a file of any registered asset type (or of type T) lies at the path. Nothing is logged.
    static bool Exists(std::string_view path);
    template <class T>
    static bool Exists(std::string_view path)
    {
        return ExistsErased(typeid(T), path);
    }

    // <root>/<path>; empty when the path is refused.
    static std::filesystem::path FullPath(std::string_view path);
    // False (and one log line) for paths that would leave the root.
    static bool IsSafePath(std::string_view path);

    // Drops cached assets; holders of a shared_ptr keep theirs.
    template <class T>
    static void Unload(std::string_view path)
    {
        UnloadErased(typeid(T), path);
    }
    static void Unload(std::string_view path);
    static void Clear();
    // Drops the cached assets of type T that nothing but the cache holds and that `drop` picks;
    // how many went.
    template <class T>
    static std::size_t UnloadUnused(const std::function<bool(const T&)>& drop)
    {
        return UnloadUnusedErased(typeid(T), [&](const void* asset) { return drop(*static_cast<const T*>(asset)); });
    }

    // Reads a whole file; false with one log line when it cannot be read.
    static bool ReadFile(const std::filesystem::path& file, std::string& contents);

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const AssetFile&)>;
    static void RegisterErased(std::type_index type, std::vector<std::string> extensions, ErasedLoader loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
    static bool ExistsErased(std::type_index type, std::string_view path);
    static void UnloadErased(std::type_index type, std::string_view path);
    static std::size_t UnloadUnusedErased(std::type_index type, const std::function<bool(const void*)>& drop);
};

}  // namespace engine
