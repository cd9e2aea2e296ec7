/*
 * Loads a level's layout from a JSON asset and sorts its flat shelf list into fixed, single,
 * vertical and horizontal groups. The sliding groups are further split into columns by `kindtype`.
 * The queries for good ids, the grade and the id remapping read those groups, so they give results
 * only once the groups are filled. Shelves are copied into the groups, so a later change to the
 * source list does not reach them.
 */
#include "level/LevelConfig.h"
#include "level/LevelConfigText.h"

#include "framework/CommonUtils.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/json/JsonCodec.h"

#include <algorithm>
#include <string>

namespace {

// Keeps first-seen order and drops id 0, so 0 never reaches a list built through here. The search
// is linear, which suits short id lists.
void AppendDistinct(std::vector<int>& ids, int id)
{
    if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// Returns null both when the file can't be read and when its text can't be parsed; only the parse
// failure is logged here.
std::shared_ptr<LevelConfig> ReadLevelConfig(const engine::AssetFile& file)
{
    std::string text;
    if (!engine::Resources::ReadFile(file.file, text)) return nullptr;
    std::string error;
    std::shared_ptr<LevelConfig> config = LevelConfigFromText(text, error);
    if (!config) engine::Log::Error("{}: not a level layout: {}", file.path, error);
    return config;
}

}  // namespace

// Rebuilds `itemids` from the three slots, so a later change to a slot shows there only after
// another call. Only -1 is left out and the rest close up: slots 5, -1, 0 give {5, 0}, so an index
// into `itemids` is not a slot number.
void LayerData::InitItemIds()
{
    itemids.clear();
    for (const int item : {item1, item2, item3}) {
        if (item != -1) itemids.push_back(item);
    }
}

void LayerData::AddToSelectIndex(int index)
{
    if (std::find(selectindexs.begin(), selectindexs.end(), index) == selectindexs.end()) selectindexs.push_back(index);
}

void CupboardData::AddLayer(const LayerData& layerData) { layeritems.push_back(layerData); }

std::vector<int> CupboardData::AllGoodIds() const
{
    std::vector<int> ids;
    for (const LayerData& layer : layeritems) {
        for (const int id : layer.itemids) AppendDistinct(ids, id);
    }
    return ids;
}

void SlidingCupBoard::AddCupBoardDatas(const CupboardData& cupboardData) { cupboardDatas.push_back(cupboardData); }

std::shared_ptr<LevelConfig> LevelConfig::Load(int level)
{
    // The static's initialiser runs once, on the first call, so the loader is registered before
    // the first request below and not again on later ones.
    static const bool registered = [] {
        engine::Resources::RegisterLoader<LevelConfig>({".json"}, &ReadLevelConfig);
        return true;
    }();
    (void)registered;
    return engine::Resources::Load<LevelConfig>(kAssetFolder + std::to_string(level));
}

std::vector<CupboardData> LevelConfig::GetTypeList(int type, const std::vector<CupboardData>& boardlist)
{
    std::vector<CupboardData> list;
    for (const CupboardData& board : boardlist) {
        if (board.type == type) list.push_back(board);
    }
    return list;
}

std::vector<int> LevelConfig::GetKindTypes(const std::vector<CupboardData>& cupboards)
{
    std::vector<int> kinds;
    for (const CupboardData& board : cupboards) {
        if (std::find(kinds.begin(), kinds.end(), board.kindtype) == kinds.end()) kinds.push_back(board.kindtype);
    }
    return kinds;
}

// Builds one column per distinct `kindtype`, in ascending order, while shelves within a column
// keep their list order. Kinds 2, 0, 2 give two columns: the kind 0 shelf, then both kind 2
// shelves. The output is cleared first, so it ends up empty when no shelf has the type.
void LevelConfig::ParseKindType(const std::vector<CupboardData>& cupboardlist, int type,
                                std::vector<SlidingCupBoard>& slidingCupBoards)
{
    slidingCupBoards.clear();
    const std::vector<CupboardData> ofType = GetTypeList(type, cupboardlist);
    if (ofType.empty()) return;
    std::vector<int> kinds = GetKindTypes(ofType);
    std::sort(kinds.begin(), kinds.end());
    for (const int kind : kinds) {
        SlidingCupBoard column;
        for (const CupboardData& board : ofType) {
            if (board.kindtype == kind) column.AddCupBoardDatas(board);
        }
        slidingCupBoards.push_back(std::move(column));
    }
}

void LevelConfig::InitLevelConfig(const std::vector<CupboardData>& cupboardlist)
{
    cupboardDatas = GetTypeList(kFixed, cupboardlist);
    singleCupBoarddatas = GetTypeList(kSingle, cupboardlist);
    ParseKindType(cupboardlist, kVertical, verticalCupboards);
    // The closed and open types are fallbacks: the first of the three vertical types with any
    // shelf fills the group, and shelves of the types after it are left out.
    if (verticalCupboards.empty()) ParseKindType(cupboardlist, kVerticalClosed, verticalCupboards);
    if (verticalCupboards.empty()) ParseKindType(cupboardlist, kVerticalOpen, verticalCupboards);
    ParseKindType(cupboardlist, kHorizontal, horizontalCupboards);
}

std::vector<int> LevelConfig::GetCupBoardsGoodIds(const std::vector<CupboardData>& cupboards)
{
    std::vector<int> ids;
    for (const CupboardData& board : cupboards) {
        for (const LayerData& layer : board.layeritems) {
            for (const int id : layer.itemids) AppendDistinct(ids, id);
        }
    }
    return ids;
}

// Ids are distinct within a column but can repeat across columns; a caller that needs a distinct
// list must filter again.
std::vector<int> LevelConfig::GetCupBoardsGoodIds(const std::vector<SlidingCupBoard>& sliderCupboards)
{
    std::vector<int> ids;
    for (const SlidingCupBoard& column : sliderCupboards) {
        const std::vector<int> part = GetCupBoardsGoodIds(column.cupboardDatas);
        ids.insert(ids.end(), part.begin(), part.end());
    }
    return ids;
}

int LevelConfig::Nandu() const
{
    // Starting from 0 makes 0 the result for a level without shelves, and also when every shelf's
    // grade is negative.
    int grade = 0;
    auto take = [&grade](const std::vector<CupboardData>& shelves) {
        for (const CupboardData& shelf : shelves) grade = std::max(grade, shelf.nandu);
    };
    take(cupboardDatas);
    take(singleCupBoarddatas);
    for (const SlidingCupBoard& line : verticalCupboards) take(line.cupboardDatas);
    for (const SlidingCupBoard& line : horizontalCupboards) take(line.cupboardDatas);
    return grade;
}

std::map<int, int> LevelConfig::GetDeduceGoodDic() const
{
    std::vector<int> all = GetCupBoardsGoodIds(cupboardDatas);
    for (const std::vector<int>& part : {GetCupBoardsGoodIds(singleCupBoarddatas), GetCupBoardsGoodIds(verticalCupboards),
                                         GetCupBoardsGoodIds(horizontalCupboards)}) {
        all.insert(all.end(), part.begin(), part.end());
    }
    // The same id can come from several groups, so duplicates go before the shuffle; each id then
    // gets one entry.
    std::vector<int> distinct;
    for (const int id : all) AppendDistinct(distinct, id);
    const std::vector<int> shuffled = CommonUtils::CopyAndShuffle(distinct);
    std::map<int, int> dic;
    // Pairs the two lists by position: 3, 7, 9 shuffled to 7, 9, 3 gives 3→7, 7→9, 9→3. An id may
    // map to itself, and 0 has no entry, so look ids up with that in mind.
    for (std::size_t i = 0; i < distinct.size(); ++i) dic[distinct[i]] = shuffled[i];
    return dic;
}
