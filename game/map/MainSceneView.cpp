/*
 * Builds the merge map when its scene starts, then passes requests from the HUD and the developer
 * panel on to the map's parts. Awake fills the shared MapLink with callbacks into this view, Start
 * runs InitMap, and Update feeds the input part only after that. InitMap reads the configuration
 * rows, lets MapData prepare the stored records, and then has clouds, locked tiles, objects and
 * bundles shown from them. Later changes run the same way: a MapData call alters the records
 * first, and the object table or the item then brings the node into line.
 */
#include "map/MainSceneView.h"

#include "map/CameraMove.h"
#include "map/MapData.h"
#include "map/MapLink.h"
#include "map/SceneFloatItem.h"
#include "map/SceneItem.h"

#include "config/GlobalGameConfig.h"
#include "framework/ObjectPoolManager.h"
#include "framework/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/NumberText.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/world/Camera.h"
#include "engine/world/Grid.h"
#include "engine/world/SortingLayers.h"

#include <nlohmann/json.hpp>

#include <cmath>

// The instance is built on the first call and lives until the program ends, so callers can ask for
// it with or without a map scene.
MapLink& MapLink::Current()
{
    static MapLink link;
    return link;
}

// --- Life -----------------------------------------------------------------------------------

void MainSceneView::Awake()
{
    // Objects flying into the story objects draw above everything else of the map.
    if (!engine::SortingLayers::Has("popup")) engine::SortingLayers::Define("popup", 10);

    // What the HUD over the map asks of it; the link goes with this scene.
    MapLink& link = MapLink::Current();
    // These lambdas hold a raw pointer to this view, so they are valid only while it lives;
    // OnDestroy has to clear them.
    link.CreateItemById = [this](int itemid, const glm::vec3& worldPos) { return CreateItemById(itemid, worldPos); };
    link.GetObjByItemId = [this](int itemid) { return GetObjByItemId(itemid); };
    link.ShowMaskBg = [this](const glm::vec3& worldPos) { ShowMaskBg(worldPos); };
    link.HideGuideMask = [this] { HideGuideMask(); };
    // Captures nothing of the view. With a null node, or a node without a SceneItem, the callback
    // is dropped silently.
    link.SetTapCallBack = [](engine::Node* obj, std::function<void()> callback) {
        if (SceneItem* item = obj ? obj->GetComponent<SceneItem>() : nullptr) item->ClickCallBack = std::move(callback);
    };
    link.FindMapNode = [this](std::string_view path) { return FindNode(path); };
}

// Assigning an empty link drops every callback at once, so none can run on the destroyed view.
void MainSceneView::OnDestroy() { MapLink::Current() = {}; }

void MainSceneView::Start()
{
    camermove = engine::FindObjectOfType<CameraMove>();
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopup("ChosePanel", true);
    InitMap();
    // Set even when InitMap returned early, so input also runs on an empty map, where sceneData
    // may still be null.
    started_ = true;
}

void MainSceneView::Update()
{
    // Holds input back until Start has finished, so no press or drag meets a half-built table.
    if (!started_) return;
    input_.Update();
}

void MainSceneView::InitMap()
{
    const GlobalGameConfig* config = MapData::Config();
    SceneData* scene = MapData::Scene();
    if (!config || !scene) {
        engine::Log::Error("MainSceneView: no GameDataManager; the map stays empty");
        return;
    }
    // The rows are asked for with the scene id plus one: sceneid 0 reads the rows of 1, sceneid 1
    // those of 2.
    mapTileConfigs = config->GetMapTileConfigs(sceneid + 1);
    mapCloudOpenConfigs = config->GetMapCloudOpenConfigs(sceneid + 1);
    // Cleared before the check for missing rows, so a scene without configuration ends with an
    // empty table.
    objects_.Clear();
    if (mapTileConfigs.empty()) {
        engine::Log::Warning("没有地图配置");
        return;
    }
    // Assigned only past both early returns. Methods such as CreateItemById and RepairComplete
    // test it for null and do nothing until the map has been set up.
    sceneData = scene;
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        pools->InitGoodObjPools(ObjectPoolManager::SceneObjName);
        pools->InitGoodObjPools(ObjectPoolManager::SceneFloatObjName);
    }

    // The first start makes the cell records and names the first cloud: one action.
    MapData::StartMap(
        *sceneData, mapTileConfigs, [this](Cell cell) { return CellToWorld(cell); }, unlock_.FirstCloudToName());
    unlock_.InitSceneCloud();
    unlock_.ShowLockedTiles();
    for (SceneItemData& record : sceneData->sceneItemDatas) {
        // A record without a valid cell has no place on the map, and an item id of 0 means there
        // is no object to place.
        if (SceneDataOps::GetLocalVectorInt(record) == SceneDataOps::kNoCell) continue;
        if (record.itemid != 0) objects_.PlaceStanding(record);
    }
    // Looping over a copy keeps the iteration valid even if the stored list changes while the
    // bundles are created.
    const std::vector<SceneFloatData> bundles = sceneData->sceneFloatDatas;
    for (const SceneFloatData& bundle : bundles) CreateFloatObj(bundle);
}

engine::Node* MainSceneView::FindNode(std::string_view path) const { return GetNode()->Find(path); }

glm::vec3 MainSceneView::CellToWorld(Cell cell) const
{
    // Without a grid a cell counts as one world unit, so cell (3, -2) becomes the point (3, -2,
    // 0).
    if (gridLayout) return gridLayout->CellToWorld(cell);
    return glm::vec3(static_cast<float>(cell.x), static_cast<float>(cell.y), 0.0f);
}

Cell MainSceneView::WorldToCell(const glm::vec3& world) const
{
    if (gridLayout) return gridLayout->WorldToCell(world);
    // Rounds down instead of truncating, so x = -0.5 belongs to cell -1; a plain cast would put it
    // into cell 0 together with x = 0.5.
    return Cell{static_cast<int>(std::floor(world.x)), static_cast<int>(std::floor(world.y)), 0};
}

// --- Object table ---------------------------------------------------------------------------

engine::Node* MainSceneView::CreateComposeObj(SceneItemData& itemdata, const glm::vec3& startpos, int composeid,
                                              bool isShowEffect)
{
    // The id has to be in the record before PlaceArriving is handed that same record.
    MapData::SetItem(itemdata, composeid);
    return objects_.PlaceArriving(itemdata, startpos, isShowEffect);
}

void MainSceneView::RemoveSceneObj(engine::Node* node)
{
    const SceneItem* item = ItemOf(node);
    // The cell is read from the item, so this comes before the node leaves the table. An item
    // without a record skips this step and is still taken off.
    if (item && item->GetSceneItemData() && sceneData) MapData::ClearItem(*sceneData, item->GetLocalPos());
    objects_.TakeOff(node);
}

void MainSceneView::RmoveFloatItem(SceneFloatItem* item)
{
    if (!item) return;
    // Uses the data the item itself holds, so the record goes first and the item after it.
    if (sceneData && item->GetSceneFloatData()) MapData::RemoveBundle(*sceneData, *item->GetSceneFloatData());
    objects_.TakeOffBundle(item);
}

engine::Node* MainSceneView::CreateItemById(int itemid, const glm::vec3& pos)
{
    if (!sceneData) return nullptr;
    // Given from the HUD: it lands where the player looks, on the open cell nearest the view's
    // middle, not on a cell out of sight or under the HUD's buttons.
    std::optional<Cell> near;
    // Without a main camera this stays empty, and PlaceItem chooses with no preferred cell.
    if (const engine::Camera* camera = engine::Camera::Main()) near = WorldToCell(camera->GetNode()->Position());
    // The cell is settled in the records alone; `pos` is only where the flight starts. With no
    // cell to give, the method returns null before any node is made.
    const std::optional<Cell> cell = MapData::PlaceItem(*sceneData, itemid, near);
    if (!cell) return nullptr;
    SceneItemData* record = SceneDataOps::GetSceneItemDataByLocal(*sceneData, *cell);
    return record ? objects_.PlaceArriving(*record, pos, false) : nullptr;
}

// --- Parts entered from the story objects ---------------------------------------------------

int MainSceneView::GetNewItemId(int oid, int type) const
{
    // An empty record set stands in while no map is loaded, so the lookup can be called at any
    // time.
    const SceneData none;
    return MapData::GetNewItemId(sceneData ? *sceneData : none, oid, static_cast<ItemType>(type));
}

void MainSceneView::RepairComplete(int itemtype)
{
    if (!sceneData) return;
    // ChangeForms alters the records first and returns the affected cells and an old-to-new id
    // table, from which the nodes are refreshed.
    ShowFormChange(MapData::ChangeForms(*sceneData, static_cast<ItemType>(itemtype)));
}

void MainSceneView::ShowFormChange(const MapData::FormChange& change)
{
    for (const Cell& cell : change.cells) {
        // The record already carries the new id; setting it on the item again makes the item take
        // it over.
        if (SceneItem* item = ItemOf(GetItemByLocalPos(cell))) item->SetSceneItemData(item->GetSceneItemData());
    }
    if (change.ids.empty()) return;
    engine::Node* parent = FindNode("itemparent");
    if (!parent) return;
    for (SceneFloatItem* bundle : parent->GetComponentsInChildren<SceneFloatItem>(false)) {
        const SceneFloatData* held = bundle->GetSceneFloatData();
        if (!held) continue;
        // Edits a copy and compares it afterwards, so a bundle holding none of the changed ids is
        // not set again.
        SceneFloatData changed = *held;
        for (int& id : changed.itemids) {
            // Each id is replaced once and not followed further: with 5 to 6 and 6 to 7 in the
            // table, {5, 6, 9} becomes {6, 7, 9}.
            if (const auto to = change.ids.find(id); to != change.ids.end()) id = to->second;
        }
        if (changed != *held) bundle->SetFloatData(changed);
    }
}

// --- The developer panel --------------------------------------------------------------------

void MainSceneView::ClickAddTestObj()
{
    UIManager* ui = UIManager::Instance();
    engine::Node* inputNode = ui ? ui->GetNode()->Find("input") : nullptr;
    engine::InputField* input = inputNode ? inputNode->GetComponent<engine::InputField>() : nullptr;
    int itemid = 0;
    // A missing manager, node or input field leaves `input` null, which ends here together with
    // text that is not a whole number.
    if (!input || !engine::ParseWholeInt(engine::TrimSpaces(input->text), itemid)) {
        engine::Log::Error("ClickAddTestObj: the input does not hold an item id");
        return;
    }
    if (!sceneData) return;
    glm::vec3 from(0.0f);
    if (engine::Camera* camera = camermove ? camermove->MainCamera() : engine::Camera::Main()) {
        const glm::vec2 centre = engine::Screen::Size() * 0.5f;
        // The depth is the camera's negated z, so a camera at z = -10 asks for a point 10 units
        // away. Without a camera the flight starts at the world origin.
        from = camera->ScreenToWorldPoint(glm::vec3(centre, -camera->GetNode()->Position().z));
        from.z = 0.0f;
    }
    CreateItemById(itemid, from);
}

void MainSceneView::ClickPlayStory()
{
    UIManager* ui = UIManager::Instance();
    engine::Node* inputNode = ui ? ui->GetNode()->Find("input") : nullptr;
    engine::InputField* input = inputNode ? inputNode->GetComponent<engine::InputField>() : nullptr;
    int storyid = 0;
    if (!input || !engine::ParseWholeInt(engine::TrimSpaces(input->text), storyid)) return;
    // A non-null input was found through `ui`, so `ui` needs no null test of its own here.
    ui->OpenStory(storyid, true, nullptr);
}

// --- Dump and registration ------------------------------------------------------------------

void MainSceneView::DumpState(nlohmann::ordered_json& out) const
{
    out["composTime"] = merge_.composTime;
    nlohmann::ordered_json objects;
    objects_.DumpObjects(objects);
    out["objects"] = std::move(objects);
    // Before the map is set up these keys are left out altogether, not written as zeros.
    if (sceneData) {
        out["sceneData"] = {{"unlocktileenergies", sceneData->unlocktileenergies},
                            {"opentilenum", sceneData->opentilenum},
                            {"openmaxclound", sceneData->openmaxclound},
                            {"repairLine", sceneData->repairLine},
                            {"openclouds", sceneData->openclouds}};
        int locked = 0;
        // Counts the records that are not open: four records with three open give 1.
        for (const SceneItemData& record : sceneData->sceneItemDatas) locked += record.isopen ? 0 : 1;
        out["lockedcells"] = locked;
        out["bundles"] = sceneData->sceneFloatDatas.size();
    }
}

const engine::OperationTable& MainSceneView::Operations() const
{
    // Built once and shared by every view. The text is separate from the method pointer, so
    // renaming a method does not change the name it is called by.
    static const engine::OperationTable table{
        engine::Op<&MainSceneView::ClickAddTestObj>("ClickAddTestObj"),
        engine::Op<&MainSceneView::ClickPlayStory>("ClickPlayStory"),
        engine::Op<&MainSceneView::HideGuideMask>("HideGuideMask"),
        engine::Op<&MainSceneView::RepairComplete>("RepairComplete"),
        engine::Op<&MainSceneView::ShowMergeTips>("ShowMergeTips"),
    };
    return table;
}
