/*
 * Spreads asset loads over many calls, so that pictures are in the Resources cache before
 * something shows them. Paths, folders and the strings of a JSON asset all become jobs through
 * AddJob, which drops repeats and puts scene jobs first; Run then takes jobs from the front within
 * a time budget. PrepareScene does the queueing for a scene about to load. Queue, asked paths and
 * hooks share one static state without a lock, so calls belong on one thread.
 */
#include "engine/assets/Preloader.h"

#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

namespace engine {
namespace {

struct Job {
    std::string path;
    std::function<void(const std::string&)> load;
    bool forScene = false;
};

struct PreloadState {
    bool enabled = false;
    std::deque<Job> queue;
    std::set<std::string, std::less<>> asked;  // every path queued since the last Clear
    // Number of jobs in `queue` that have forScene set. AddJob raises it, Run lowers it and Clear
    // zeroes it, so it has to change together with the queue.
    std::size_t forScene = 0;
    std::function<void(std::string_view)> sceneExtras;
    std::vector<Preloader::Expander> expanders;
};

PreloadState& State()
{
    static PreloadState state;
    return state;
}

constexpr const char* kPicture = ".png";
// JSON nested deeper than this names no picture worth looking for.
constexpr int kMaxDepth = 64;

// Gathers string values, not object keys, since iterating a JSON object here yields its values.
// The set drops repeats, so each name is looked up on disk once per file.
void CollectStrings(const nlohmann::ordered_json& value, int depth, std::set<std::string>& out)
{
    if (depth > kMaxDepth) return;
    if (value.is_string()) {
        out.insert(value.get<std::string>());
        return;
    }
    if (value.is_object() || value.is_array()) {
        for (const auto& item : value) CollectStrings(item, depth + 1, out);
    }
}

}  // namespace

void Preloader::SetEnabled(bool enabled)
{
    State().enabled = enabled;
    if (!enabled) Clear();
}

bool Preloader::Enabled() { return State().enabled; }

void Preloader::AddJob(std::string path, std::function<void(const std::string&)> load, bool forScene)
{
    PreloadState& s = State();
    // The order of the tests matters: while preloading is off the path is not marked as asked, so
    // it can still be queued later. The insert copies the path, which is moved from only below.
    if (!s.enabled || path.empty() || !s.asked.insert(path).second) return;
    s.forScene += forScene ? 1 : 0;
    Job job{std::move(path), std::move(load), forScene};
    // What a scene waits for goes before what is only nice to have early.
    if (forScene) {
        // Scene jobs keep their own order at the front: with S1, L1 queued, S2 goes between them,
        // giving S1, S2, L1.
        const auto firstLater = std::find_if(s.queue.begin(), s.queue.end(), [](const Job& j) { return !j.forScene; });
        s.queue.insert(firstLater, std::move(job));
    } else {
        s.queue.push_back(std::move(job));
    }
}

void Preloader::AddPicture(std::string path, bool forScene)
{
    AddJob(
        std::move(path), [](const std::string& p) { Resources::LoadByExtension(p, kPicture); }, forScene);
}

void Preloader::AddPictures(std::string_view folder, bool forScene)
{
    if (!Enabled()) return;
    for (std::string& path : FilesIn(folder, kPicture)) AddPicture(std::move(path), forScene);
}

void Preloader::AddPicturesNamedIn(std::string_view jsonPath, bool forScene)
{
    if (!Enabled()) return;
    const std::shared_ptr<JsonAsset> file = Resources::Load<JsonAsset>(jsonPath);
    if (!file) return;
    std::set<std::string> strings;
    CollectStrings(file->Json(), 0, strings);
    // Filled by the expanders and queued after the loop, so pictures named directly come first.
    std::vector<std::string> shown;
    for (const std::string& s : strings) {
        if (Resources::ExistsWithExtension(s, kPicture)) {
            AddPicture(s, forScene);
        } else if (Resources::ExistsWithExtension(s, ".json")) {
            for (const Expander& expand : State().expanders) expand(s, shown);
        }
    }
    for (std::string& picture : shown) AddPicture(std::move(picture), forScene);
}

void Preloader::AddExpander(Expander expander) { State().expanders.push_back(std::move(expander)); }

void Preloader::SetSceneExtras(std::function<void(std::string_view scene)> extras) { State().sceneExtras = std::move(extras); }

void Preloader::PrepareScene(std::string_view scene, std::string_view sceneFile)
{
    if (!Enabled()) return;
    // Pictures let go since they were last asked for are asked for again.
    PreloadState& s = State();
    s.asked.clear();
    // Paths still waiting stay marked, so preparing a scene does not queue them a second time.
    for (const Job& job : s.queue) s.asked.insert(job.path);
    AddPicturesNamedIn(sceneFile, true);
    if (State().sceneExtras) State().sceneExtras(scene);
}

bool Preloader::Run(double budgetMs)
{
    PreloadState& s = State();
    const auto start = std::chrono::steady_clock::now();
    while (!s.queue.empty()) {
        // Taken off the queue before it runs, so a load that adds jobs or clears the queue does
        // not disturb the job in hand.
        Job job = std::move(s.queue.front());
        s.queue.pop_front();
        if (job.forScene && s.forScene > 0) --s.forScene;
        job.load(job.path);
        const double spent = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Checked after each load: with a budget of 5 ms and loads of 3 ms, two run and the call
        // ends at about 6 ms. A budget of 0 still runs one.
        if (spent >= budgetMs) break;
    }
    return !s.queue.empty();
}

std::size_t Preloader::Pending() { return State().queue.size(); }

std::size_t Preloader::PendingForScene() { return State().forScene; }

void Preloader::Clear()
{
    PreloadState& s = State();
    s.queue.clear();
    s.asked.clear();
    s.forScene = 0;
}

std::vector<std::string> Preloader::FilesIn(std::string_view folder, std::string_view extension)
{
    std::vector<std::string> paths;
    const std::filesystem::path directory = Resources::FullPath(folder);
    if (directory.empty()) return paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (!entry.is_regular_file(error) || entry.path().extension() != extension) continue;
        // For folder "GoodIcon", the file 12.png becomes "GoodIcon/12", the form Resources takes.
        paths.push_back(std::string(folder) + "/" + entry.path().stem().string());
    }
    if (error) Log::Warning("preloading {}: {}", folder, error.message());
    // The same order on every machine.
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace engine
