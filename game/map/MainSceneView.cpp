#include "map/MainSceneView.h"

#include "map/CameraMove.h"
#include "map/IMapHud.h"
#include "map/MapCloud.h"
#include "map/MapData.h"
#include "map/MapLink.h"
#include "map/SceneFloatItem.h"
#include "map/SceneItem.h"

#include "config/GlobalGameConfig.h"
#include "data/PlayerAction.h"
#include "data/PlayerData.h"
#include "framework/CommonUtils.h"
#include "framework/GlobalData.h"
#include "framework/ObjectPoolManager.h"
#include "framework/SoundManager.h"
#include "framework/UIManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "engine/world/Grid.h"
#include "engine/world/Physics2D.h"
#include "engine/world/SortingLayers.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/Tilemap.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace {

MainSceneView::DropListSource& DropSource()
{
    static MainSceneView::DropListSource source;
    return source;
}

SceneItem* ItemOf(const engine::Node* node) { return node ? node->GetComponent<SceneItem>() : nullptr; }

bool ParseWholeInt(std::string_view text, int& out)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

void MainSceneView::SetDropListSource(DropListSource source) { DropSource() = std::move(source); }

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
    link.CreateItemById = [this](int itemid, const glm::vec3& worldPos) { CreateItemById(itemid, worldPos); };
    link.GetObjByItemId = [this](int itemid) { return GetObjByItemId(itemid); };
    link.ShowMaskBg = [this](const glm::vec3& worldPos) { ShowMaskBg(worldPos); };
    link.HideGuideMask = [this] { HideGuideMask(); };
    link.SetTapCallBack = [](engine::Node* obj, std::function<void()> callback) {
        if (SceneItem* item = obj ? obj->GetComponent<SceneItem>() : nullptr) item->ClickCallBack = std::move(callback);
    };
    link.FindMapNode = [this](std::string_view path) { return FindNode(path); };
}

void MainSceneView::OnDestroy() { MapLink::Current() = {}; }

void MainSceneView::Start()
{
    camermove = engine::FindObjectOfType<CameraMove>();
    if (UIManager* ui = UIManager::Instance()) ui->ShowPopup("ChosePanel", true);
    InitMap();
    started_ = true;
}

void MainSceneView::InitMap()
{
    const GlobalGameConfig* config = MapData::Config();
    SceneData* scene = MapData::Scene();
    if (!config || !scene) {
        engine::Log::Error("MainSceneView: no GameDataManager; the map stays empty");
        return;
    }
    // The map's first start makes its cell records and names the first cloud: one action.
    PlayerAction action;
    mapTileConfigs = config->GetMapTileConfigs(sceneid + 1);
    mapCloudOpenConfigs = config->GetMapCloudOpenConfigs(sceneid + 1);
    objdics.Clear();
    if (mapTileConfigs.empty()) {
        engine::Log::Warning("没有地图配置");
        return;
    }
    sceneData = scene;
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        pools->InitGoodObjPools(ObjectPoolManager::SceneObjName);
        pools->InitGoodObjPools(ObjectPoolManager::SceneFloatObjName);
    }

    if (sceneData->sceneItemDatas.empty()) {
        sceneData->sceneItemDatas.reserve(mapTileConfigs.size());
        for (const MapTileConfig* row : mapTileConfigs) {
            SceneItemData record;
            record.localpos = row->pos();
            record.itemid = row->itemId();
            record.isopen = row->isMove() == 0;
            record.unlockenergies = row->need_yangguang();
            const auto cell = SceneDataOps::ParseCell(row->pos());
            if (!cell) engine::Log::Error("Map tile row with cell text \"{}\" does not parse", row->pos());
            record.worldpos = SceneDataOps::PositionText(cell ? CellToWorld(*cell) : glm::vec3(0.0f));
            sceneData->sceneItemDatas.push_back(std::move(record));
        }
    }

    InitSceneCloud();

    for (SceneItemData& record : sceneData->sceneItemDatas) {
        const Cell cell = SceneDataOps::GetLocalVectorInt(record);
        if (cell == SceneDataOps::kNoCell) continue;
        if (!record.isopen) {
            const std::string text = record.localpos;
            const MapTileConfig* row = nullptr;
            for (const MapTileConfig* r : mapTileConfigs) {
                if (r->pos() == text) {
                    row = r;
                    break;
                }
            }
            if (tilemap && row) tilemap->SetTile(cell, "maptile/" + row->iconLocked());
            if (!curunlcoktile) curunlcoktile = cell;
        }
        if (record.itemid != 0) PlaceCellObject(record);
    }

    const std::vector<SceneFloatData> bundles = sceneData->sceneFloatDatas;
    for (const SceneFloatData& bundle : bundles) CreateFloatObj(bundle);
}

void MainSceneView::PlaceCellObject(SceneItemData& record)
{
    engine::Node* node = TakeSceneObject();
    if (!node) return;
    const glm::vec3 world = SceneDataOps::GetWorldPos(record);
    node->SetPosition(glm::vec3(world.x, world.y + SceneItem::kLiftY, 0.0f));
    if (SceneItem* item = ItemOf(node)) item->SetSceneItemData(&record);
    const Cell cell = SceneDataOps::GetLocalVectorInt(record);
    if (!objdics.Add(cell, node)) {
        engine::Log::Error("Map: two objects on cell {}; the second is kept off the table", record.localpos);
    }
}

engine::Node* MainSceneView::TakeSceneObject()
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    if (!pools) {
        engine::Log::Error("MainSceneView: no ObjectPoolManager");
        return nullptr;
    }
    engine::Node* node = pools->GetObjectFromPool(ObjectPoolManager::SceneObjName);
    if (!node) return nullptr;
    node->SetActive(true);
    node->SetParent(FindNode("itemparent"), true);
    return node;
}

engine::Node* MainSceneView::FindNode(std::string_view path) const { return GetNode()->Find(path); }

glm::vec3 MainSceneView::CellToWorld(Cell cell) const
{
    if (gridLayout) return gridLayout->CellToWorld(cell);
    return glm::vec3(static_cast<float>(cell.x), static_cast<float>(cell.y), 0.0f);
}

Cell MainSceneView::WorldToCell(const glm::vec3& world) const
{
    if (gridLayout) return gridLayout->WorldToCell(world);
    return Cell{static_cast<int>(std::floor(world.x)), static_cast<int>(std::floor(world.y)), 0};
}

// --- Object table ---------------------------------------------------------------------------

engine::Node* MainSceneView::GetItemByLocalPos(Cell cell) const
{
    const engine::Ref<engine::Node>* found = objdics.Find(Cell{cell.x, cell.y, 0});
    return found ? found->Get() : nullptr;
}

std::vector<engine::Node*> MainSceneView::ObjectsInTableOrder() const
{
    std::vector<engine::Node*> nodes;
    nodes.reserve(objdics.Count());
    objdics.ForEach([&](Cell, const engine::Ref<engine::Node>& ref) {
        if (engine::Node* n = ref.Get()) nodes.push_back(n);
    });
    return nodes;
}

engine::Node* MainSceneView::CreateComposeObj(SceneItemData& itemdata, const glm::vec3& startpos, int composeid,
                                              bool isShowEffect)
{
    engine::Node* node = TakeSceneObject();
    if (!node) return nullptr;
    node->SetPosition(startpos);
    itemdata.itemid = composeid;
    SceneItem* item = ItemOf(node);
    if (item) {
        item->SetSceneItemData(&itemdata);
        item->MoveBack();
        item->DOScaleCompose();
        if (isShowEffect) item->ShowMergeEffect();
    }
    const Cell cell = SceneDataOps::GetLocalVectorInt(itemdata);
    if (engine::Node* standing = GetItemByLocalPos(cell); standing && standing != node) {
        engine::Log::Error("CreateComposeObj: cell {} already has an object; it is replaced in the table", itemdata.localpos);
    }
    objdics.Set(cell, node);
    MapData::Discover(composeid);
    return node;
}

void MainSceneView::RemoveSceneObj(engine::Node* node)
{
    SceneItem* item = ItemOf(node);
    if (!item) return;
    if (item->GetSceneItemData()) {
        const Cell cell = item->GetLocalPos();
        if (GetItemByLocalPos(cell) == node) objdics.Remove(cell);
        if (sceneData) SceneDataOps::UpdateSceneItemData(*sceneData, cell, 0);
    }
    item->ResetItem();
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        pools->ReturnToPool(node, ObjectPoolManager::SceneObjName);
    } else {
        engine::Destroy(node);
    }
}

engine::Node* MainSceneView::CreateFloatObj(const SceneFloatData& bundle)
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    engine::Node* node = pools ? pools->GetObjectFromPool(ObjectPoolManager::SceneFloatObjName) : nullptr;
    if (!node) return nullptr;
    node->SetActive(true);
    node->SetParent(FindNode("itemparent"), true);
    if (SceneFloatItem* item = node->GetComponent<SceneFloatItem>()) item->SetFloatData(bundle);
    const glm::vec3 at = SceneDataOps::GetWorldPos(bundle);
    node->SetPosition(glm::vec3(at.x, at.y, SceneFloatItem::kFloatZ));
    return node;
}

void MainSceneView::RmoveFloatItem(SceneFloatItem* item)
{
    if (!item) return;
    PlayerAction action;
    if (sceneData && item->GetSceneFloatData()) SceneDataOps::RemoveSceneFloatData(*sceneData, *item->GetSceneFloatData());
    item->ResetObj();
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
        pools->ReturnToPool(item->GetNode(), ObjectPoolManager::SceneFloatObjName);
    }
}

engine::Node* MainSceneView::GetObjByItemId(int itemid) const
{
    for (engine::Node* node : ObjectsInTableOrder()) {
        const SceneItem* item = ItemOf(node);
        if (item && item->GetSceneItemData() && item->IsOpen() && item->GetItemId() == itemid) return node;
    }
    return nullptr;
}

std::vector<engine::Node*> MainSceneView::GetObjs(int itemId, int num) const
{
    std::vector<engine::Node*> found;
    for (engine::Node* node : ObjectsInTableOrder()) {
        if (static_cast<int>(found.size()) >= num) break;
        const SceneItem* item = ItemOf(node);
        if (item && item->GetSceneItemData() && item->IsOpen() && item->GetItemId() == itemId) found.push_back(node);
    }
    if (static_cast<int>(found.size()) < num) found.clear();
    return found;
}

void MainSceneView::CreateItemById(int itemid, const glm::vec3& pos)
{
    if (!sceneData) return;
    PlayerAction action;
    const std::vector<Cell> empty = SceneDataOps::GetEmptyItemLocals(*sceneData);
    if (empty.empty()) {
        engine::Log::Info("没有空位置");
        return;
    }
    if (SceneItemData* record = SceneDataOps::GetSceneItemDataByLocal(*sceneData, empty.front())) {
        CreateComposeObj(*record, pos, itemid, false);
    }
}

void MainSceneView::HideAllUiTips()
{
    for (engine::Node* node : ObjectsInTableOrder()) {
        if (node == selectobj.Get()) continue;
        if (SceneItem* item = ItemOf(node)) item->HideAllUiTips();
    }
}

void MainSceneView::HideAllOpenTips()
{
    for (engine::Node* node : ObjectsInTableOrder()) {
        if (node == selectobj.Get()) continue;
        if (SceneItem* item = ItemOf(node)) item->HideOpenTips();
    }
}

void MainSceneView::ShowMaskBg(const glm::vec3& pos)
{
    if (engine::Node* mask = FindNode("maskbg")) mask->SetActive(true);
    if (engine::Node* sprite = FindNode("maskbg/sprite1")) {
        sprite->SetPosition(pos);
        sprite->SetActive(true);
    }
}

void MainSceneView::HideGuideMask()
{
    if (engine::Node* mask = FindNode("maskbg")) mask->SetActive(false);
    if (engine::Node* guide = FindNode("guidemask")) guide->SetActive(false);
    if (IMapHud* hud = FindMapHud()) hud->HideGuide();
    const PlayerData* player = MapData::Player();
    if (!player) return;
    MapData::AddGuide();
    engine::Log::Info("guide step {}", player->guidindex);
    if (player->guidindex == 4) StartCoroutine(ShowDragGuide());
}

engine::Routine MainSceneView::ShowDragGuide()
{
    co_await engine::wait(0.3f);
    const std::vector<engine::Node*> objs = GetObjs(kGuideItemId, 3);
    if (objs.size() < 3) {
        // Nothing to merge: the guide is not shown rather than ask for a drag that cannot be made.
        engine::Log::Warning("Drag guide skipped: fewer than three {} on the map", kGuideItemId);
        co_return;
    }
    if (engine::Node* mask = FindNode("maskbg")) mask->SetActive(true);
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 at = objs[static_cast<std::size_t>(i)]->Position();
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
        if (engine::Node* sprite = FindNode("maskbg/sprite" + std::to_string(i + 1))) {
            sprite->SetPosition(at);
            sprite->SetActive(true);
        }
    }
    engine::Node* guidemask = FindNode("guidemask");
    if (guidemask) guidemask->SetActive(true);
    if (engine::Node* finger = FindNode("guidemask/guide/finger")) {
        finger->SetActive(true);
        engine::DOKill(finger);
        finger->SetPosition(objs[0]->Position());
        engine::DOMove(finger, objs[1]->Position(), 1.2f).SetLoops(-1, engine::LoopType::Restart);
    }
    if (engine::Node* arrow = FindNode("guidemask/guide/arrow")) arrow->SetActive(false);
    // The map's own mask neither darkens nor blocks: the HUD's covers the whole screen, HUD
    // included, with its hole over the three objects and a cell's margin around them.
    if (engine::Node* guide = FindNode("guidemask/guide")) {
        if (auto* mask = guide->GetComponent<engine::Graphic>()) mask->color.a = 0.0f;
        for (const auto& child : guide->Children()) {
            if (child->Name().rfind("block_", 0) == 0) child->SetActive(false);
        }
    }
    const engine::Camera* camera = engine::Camera::Main();
    IMapHud* hud = FindMapHud();
    if (!camera || !hud) co_return;
    const glm::vec3 margin(0.7f, 0.7f, 0.0f);
    const glm::vec2 a(camera->WorldToScreenPoint(lo - margin));
    const glm::vec2 b(camera->WorldToScreenPoint(hi + margin));
    hud->ShowGuideOver(glm::min(a, b), glm::max(a, b), 1270);
}

void MainSceneView::ClickAddTestObj()
{
    UIManager* ui = UIManager::Instance();
    engine::Node* inputNode = ui ? ui->GetNode()->Find("input") : nullptr;
    engine::InputField* input = inputNode ? inputNode->GetComponent<engine::InputField>() : nullptr;
    int itemid = 0;
    if (!input || !ParseWholeInt(input->text, itemid)) {
        engine::Log::Error("ClickAddTestObj: the input does not hold an item id");
        return;
    }
    if (!sceneData) return;
    const std::vector<Cell> empty = SceneDataOps::GetEmptyItemLocals(*sceneData);
    if (empty.empty()) {
        engine::Log::Info("没有空位置");
        return;
    }
    glm::vec3 from(0.0f);
    if (engine::Camera* camera = camermove ? camermove->MainCamera() : engine::Camera::Main()) {
        const glm::vec2 centre = engine::Screen::Size() * 0.5f;
        from = camera->ScreenToWorldPoint(glm::vec3(centre, -camera->GetNode()->Position().z));
        from.z = 0.0f;
    }
    if (SceneItemData* record = SceneDataOps::GetSceneItemDataByLocal(*sceneData, empty.front())) {
        CreateComposeObj(*record, from, itemid, false);
    }
}

void MainSceneView::ClickPlayStory()
{
    UIManager* ui = UIManager::Instance();
    engine::Node* inputNode = ui ? ui->GetNode()->Find("input") : nullptr;
    engine::InputField* input = inputNode ? inputNode->GetComponent<engine::InputField>() : nullptr;
    int storyid = 0;
    if (!input || !ParseWholeInt(input->text, storyid)) return;
    ui->OpenStory(storyid, true, nullptr);
}

// --- Input ----------------------------------------------------------------------------------

engine::Node* MainSceneView::DraggedObject() const
{
    engine::Node* node = selectobj.Get();
    return node && mouseismove && ItemOf(node) ? node : nullptr;
}

void MainSceneView::Update()
{
    if (!started_) return;
    dttime += engine::Time::deltaTime;
    if (dttime >= kIdleHintSeconds) {
        dttime = 0.0f;
        ShowMergeTips();
    }
    HandleInput();
}

void MainSceneView::HandleInput()
{
    if (engine::Input::GetMouseButtonDown(0)) {
        if (CommonUtils::IsPointerOverUIObject()) return;
        HideAllOpenTips();
        const glm::vec3 point = camermove ? camermove->GetWorldPostion() : glm::vec3(0.0f);
        // A floating bundle floats above the objects: it takes the tap before any object under
        // it, whatever their pictures' draw order.
        const std::vector<engine::Collider2D*> hits = engine::Physics2D::OverlapPointAll(glm::vec2(point));
        engine::Collider2D* hit = hits.empty() ? nullptr : hits.front();
        for (engine::Collider2D* c : hits) {
            if (c->GetNode()->GetComponent<SceneFloatItem>()) {
                hit = c;
                break;
            }
        }
        if (hit && hit->GetNode()->Name() != kBoundName) {
            ismouseclickdown = true;
            selectobj = hit->GetNode();
            lastmousepos = point;
            clicktime = engine::Time::time;
            mouseismove = false;
            dttime = 0.0f;
        }
    }

    if (engine::Input::GetMouseButton(0) && ismouseclickdown) {
        dttime = 0.0f;
        const glm::vec3 point = camermove ? camermove->GetWorldPostion() : lastmousepos;
        if (glm::length(glm::vec2(point - lastmousepos)) > kDragThreshold) mouseismove = true;
        engine::Node* node = selectobj.Get();
        if (mouseismove && node && node->Tag() == kDragTag) StartDrag(node);
    }

    if (engine::Input::GetMouseButtonUp(0)) {
        dttime = 0.0f;
        if (ismouseclickdown && !mouseismove) {
            ClickItemEvent();
        } else if (engine::Node* node = selectobj.Get()) {
            if (SceneItem* item = ItemOf(node)) {
                MoveSceneItem();
                item->SetComposeSelect(false);
            } else if (node->GetComponent<SceneFloatItem>()) {
                // The bundle's place, followed while it was dragged, is kept where it was let go.
                PlayerAction drop;
            }
        }
        HideAllUiTips();
        GlobalData::indragingitem = false;
        ismouseclickdown = false;
        selectobj = nullptr;
        composeObj = nullptr;
        lastmousepos = glm::vec3(0.0f);
        mouseismove = false;
        islongclick = false;
    }
}

void MainSceneView::StartDrag(engine::Node* node)
{
    if (SceneItem* item = ItemOf(node)) {
        if (!item->GetSceneItemData() || !item->CanDragMove()) return;
        item->ShowMergeTips(false);
        item->UpdateSortOrder(SceneItem::kDragOrder);
        if (camermove) camermove->SetDragItemPos(node);
        GlobalData::indragingitem = true;
        CheckCanCompos(WorldToCell(node->Position()));
        item->ItemIsInDrag();
        const PlayerData* player = MapData::Player();
        if (player && player->guidindex == 4) {
            engine::Node* finger = FindNode("guidemask/guide/finger");
            if (finger && finger->ActiveSelf()) finger->SetActive(false);
        }
        return;
    }
    if (SceneFloatItem* bundle = node->GetComponent<SceneFloatItem>()) {
        if (camermove) camermove->SetDragItemPos(node);
        GlobalData::indragingitem = true;
        if (sceneData) bundle->ChangFloatDataPos(*sceneData);
    }
}

void MainSceneView::ClickItemEvent()
{
    engine::Node* node = selectobj.Get();
    if (!node) return;
    if (SceneItem* item = ItemOf(node)) {
        if (!item->GetSceneItemData()) return;
        item->ClickObjEvent([this](SceneItem* box) { ClickObjCallBack(box); });
        return;
    }
    // Clouds answer a tap by their own operation.
    for (const auto& component : node->Components()) {
        if (component->Operations().Find("ClickCloud")) {
            node->SendMessage("ClickCloud");
            return;
        }
    }
    if (SceneFloatItem* bundle = node->GetComponent<SceneFloatItem>()) ReleaseFloatItem(bundle);
}

void MainSceneView::MoveSceneItem()
{
    engine::Node* node = selectobj.Get();
    SceneItem* item = ItemOf(node);
    if (!item || !item->GetSceneItemData() || !sceneData) return;
    if (composeList.size() > 2) {
        ComposAction();
        return;
    }
    RemoveCheckList();

    PlayerAction action;
    const Cell to = WorldToCell(node->Position());
    const Cell from = item->GetLocalPos();
    const SceneItemData* target = SceneDataOps::GetSceneItemDataByLocal(*sceneData, to);
    if (to != from && target && target->isopen) {
        SoundManager::PlaySound("object_release");
        SceneDataOps::SwitchData(*sceneData, from, CellToWorld(from), to, CellToWorld(to));
        if (engine::Node* other = GetItemByLocalPos(to)) {
            objdics.Set(to, node);
            objdics.Set(from, other);
            if (SceneItem* otherItem = ItemOf(other)) otherItem->MoveBack();
        } else {
            objdics.Remove(from);
            objdics.Add(to, node);
        }
    }
    item->MoveBack();
}

void MainSceneView::ShowMergeTips()
{
    const std::vector<engine::Node*> nodes = ObjectsInTableOrder();
    for (engine::Node* node : nodes) {
        SceneItem* item = ItemOf(node);
        if (!item || !item->GetSceneItemData()) continue;
        const int id = item->GetItemId();
        int count = 0;
        for (engine::Node* other : nodes) {
            const SceneItem* o = ItemOf(other);
            if (o && o->GetSceneItemData() && o->IsCanCompos() && o->GetItemId() == id) ++count;
        }
        if (count >= 3) {
            item->ShowMergeTips(true);
            return;
        }
    }
}

// --- Parts entered from clouds, drops and story objects -------------------------------------

int MainSceneView::GetNewItemId(int oid, int type) const
{
    const GlobalGameConfig* config = MapData::Config();
    const ItemChangConfig* row = config ? config->GetItemChangConfig(oid) : nullptr;
    if (!row) {
        engine::Log::Error("GetNewItemId: no item change row for {}", oid);
        return oid;
    }
    const int repairLine = sceneData ? sceneData->repairLine : 0;
    const std::string& change = row->change();
    int next = 0;
    if (type == 7 && repairLine < 4) {
        next = row->GetRepairChangId(repairLine);
    } else if (change.find('|') != std::string::npos) {
        // A step list read after the last repair: its last step is the item's final form.
        const std::size_t last = change.rfind('|');
        if (!ParseWholeInt(std::string_view(change).substr(last + 1), next)) next = 0;
    } else if (!ParseWholeInt(change, next)) {
        next = 0;
    }
    if (next == 0) {
        engine::Log::Error("GetNewItemId: item {} has no next form in \"{}\"; it stays", oid, change);
        return oid;
    }
    return next;
}

void MainSceneView::RepairComplete(int itemtype)
{
    if (!sceneData) return;
    PlayerAction action;
    for (engine::Node* node : ObjectsInTableOrder()) {
        SceneItem* item = ItemOf(node);
        const ItemConfig* row = item ? item->GetItemConfig() : nullptr;
        if (row && row->type == itemtype) item->ChangItemId(GetNewItemId(item->GetItemId(), itemtype));
    }
    const auto typeOf = [](int id) {
        const ItemConfig* row = MapData::Item(id);
        return row ? row->type : 0;
    };
    engine::Node* parent = FindNode("itemparent");
    if (!parent) return;
    for (SceneFloatItem* bundle : parent->GetComponentsInChildren<SceneFloatItem>(false)) {
        const SceneFloatData* held = bundle->GetSceneFloatData();
        if (!held) continue;
        SceneFloatData changed = *held;
        for (int& id : changed.itemids) {
            if (typeOf(id) == itemtype) id = GetNewItemId(id, itemtype);
        }
        if (changed != *held) bundle->ReplaceFloatData(*sceneData, changed);
    }
}

void MainSceneView::AddUnLockEnergies(int addvalue, const glm::vec3& worldpos)
{
    if (!sceneData || !curunlcoktile) return;
    PlayerAction action;
    engine::Node* target = GetItemByLocalPos(*curunlcoktile);
    SceneItem* s = ItemOf(target);
    if (!s) return;
    const std::string cellText = SceneDataOps::CellText(*curunlcoktile);
    const MapTileConfig* row = nullptr;
    for (const MapTileConfig* r : mapTileConfigs) {
        if (r->pos() == cellText) {
            row = r;
            break;
        }
    }
    const int pre = sceneData->unlocktileenergies;
    sceneData->unlocktileenergies += addvalue;
    if (row && sceneData->unlocktileenergies >= row->need_yangguang()) {
        sceneData->unlocktileenergies -= row->need_yangguang();
        SceneDataOps::AddOpenTileNunm(*sceneData);
        s->SetTileUnLock();
        if (tilemap) tilemap->SetTile(*curunlcoktile, "maptile/" + row->iconUnlock());
        curunlcoktile = SceneDataOps::GetNextOpenTile(*sceneData);
    }

    engine::Node* fly = engine::Instantiate(kUnlockFlyPath, FindNode("itemparent"));
    const engine::Ref<SceneItem> receiver(s);
    if (fly) {
        fly->SetPosition(worldpos);
        const engine::Ref<engine::Node> flying(fly);
        engine::DOMove(fly, target->Position(), 0.2f).OnComplete([receiver, flying, pre, addvalue] {
            if (SceneItem* item = receiver.Get()) item->ShowUnSlider(pre, addvalue);
            if (flying) engine::Destroy(flying.Get());
        });
    } else {
        s->ShowUnSlider(pre, addvalue);
    }
}

void MainSceneView::ClickObjCallBack(SceneItem* box)
{
    if (!box || !box->GetSceneItemData() || !sceneData) return;
    const ItemConfig* row = box->GetItemConfig();
    if (!row || row->type != 5) return;
    const Cell cell = box->GetLocalPos();
    const glm::vec3 from = CellToWorld(cell);
    const std::vector<int> drops = DropSource() ? DropSource()(row->drop_id) : MapData::DropList(row->drop_id);
    if (drops.empty()) {
        // A broken drop table: the box stays where it is rather than vanish for nothing.
        engine::Log::Warning("Box {} not opened: drop table {} rolls nothing", row->id, row->drop_id);
        return;
    }
    // The box goes and its drops land (on cells, the rest in a bundle) in one action.
    PlayerAction action;
    RemoveSceneObj(box->GetNode());

    const std::vector<Cell> empty = SceneDataOps::GetEmptyItemLocals(*sceneData);
    std::vector<Cell> targets;
    std::vector<int> overflow;
    if (empty.size() >= drops.size()) {
        targets = GetNearVectorInt(cell, static_cast<int>(drops.size()));
    } else {
        targets = empty;
        overflow.assign(drops.begin() + static_cast<std::ptrdiff_t>(empty.size()), drops.end());
    }
    if (!targets.empty()) {
        SoundManager::PlaySound("drop_object");
        for (std::size_t i = 0; i < targets.size() && i < drops.size(); ++i) {
            if (SceneItemData* record = SceneDataOps::GetSceneItemDataByLocal(*sceneData, targets[i])) {
                CreateComposeObj(*record, from, drops[i], false);
            }
        }
    }
    if (!overflow.empty()) {
        SceneFloatData bundle{overflow, SceneDataOps::PositionText(from)};
        CreateFloatObj(bundle);
        SceneDataOps::AddSceneFloatData(*sceneData, bundle);
    }
}

void MainSceneView::ReleaseFloatItem(SceneFloatItem* item)
{
    if (!item || !item->GetSceneFloatData() || !sceneData) return;
    const std::vector<Cell> empty = SceneDataOps::GetEmptyItemLocals(*sceneData);
    if (empty.empty()) return;
    PlayerAction action;
    const SceneFloatData bundle = *item->GetSceneFloatData();
    const glm::vec3 from = SceneDataOps::GetWorldPos(bundle);
    std::vector<int> items;
    std::vector<Cell> cells;
    if (bundle.itemids.size() <= empty.size()) {
        SoundManager::PlaySound("drop_object");
        items = bundle.itemids;
        cells.assign(empty.begin(), empty.begin() + static_cast<std::ptrdiff_t>(items.size()));
        SceneDataOps::RemoveSceneFloatData(*sceneData, bundle);
        item->ResetObj();
        if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
            pools->ReturnToPool(item->GetNode(), ObjectPoolManager::SceneFloatObjName);
        }
    } else {
        items.assign(bundle.itemids.begin(), bundle.itemids.begin() + static_cast<std::ptrdiff_t>(empty.size()));
        cells = empty;
        SceneFloatData rest = bundle;
        rest.itemids.erase(rest.itemids.begin(), rest.itemids.begin() + static_cast<std::ptrdiff_t>(empty.size()));
        item->ReplaceFloatData(*sceneData, rest);
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (SceneItemData* record = SceneDataOps::GetSceneItemDataByLocal(*sceneData, cells[i])) {
            CreateComposeObj(*record, from, items[i], false);
        }
    }
}

void MainSceneView::InitSceneCloud()
{
    if (!sceneData) return;
    for (const MapCloudOpenConfig* row : mapCloudOpenConfigs) {
        if (row->quyu <= 0) continue;
        engine::Node* cloud = FindNode("Grid/Tilemap/yun" + std::to_string(row->quyu));
        if (!cloud) {
            engine::Log::Error("Map: no cloud node Grid/Tilemap/yun{}", row->quyu);
            continue;
        }
        if (SceneDataOps::CloudIsOpen(*sceneData, row->quyu)) {
            cloud->SetActive(false);
            continue;
        }
        if (sceneData->openmaxclound == 0) {
            PlayerAction action;
            sceneData->openmaxclound = row->quyu;
        }
        cloud->SetActive(true);
        if (MapCloud* component = cloud->GetComponent<MapCloud>()) {
            component->SetCloudConfig(row);
        } else {
            engine::Log::Error("Map: cloud node yun{} has no MapCloud", row->quyu);
        }
        SortYunOrder(cloud);
    }
}

void MainSceneView::SortYunOrder(engine::Node* cloud)
{
    if (!cloud) return;
    for (const auto& child : cloud->Children()) {
        auto* sprite = child->GetComponent<engine::SpriteRenderer>();
        if (!sprite) continue;
        const Cell cell = WorldToCell(child->Position());
        sprite->sortingOrder = 60 - cell.x - cell.y;
    }
}

// --- Dump and registration ------------------------------------------------------------------

void MainSceneView::DumpState(nlohmann::ordered_json& out) const
{
    out["composTime"] = composTime;
    nlohmann::ordered_json objects = nlohmann::ordered_json::object();
    objdics.ForEach([&](Cell cell, const engine::Ref<engine::Node>& ref) {
        const SceneItem* item = ItemOf(ref.Get());
        objects[SceneDataOps::CellText(cell)] = item && item->GetSceneItemData() ? item->GetItemId() : 0;
    });
    out["objects"] = std::move(objects);
    if (sceneData) {
        out["sceneData"] = {{"unlocktileenergies", sceneData->unlocktileenergies},
                            {"opentilenum", sceneData->opentilenum},
                            {"openmaxclound", sceneData->openmaxclound},
                            {"repairLine", sceneData->repairLine},
                            {"openclouds", sceneData->openclouds}};
        int locked = 0;
        for (const SceneItemData& record : sceneData->sceneItemDatas) locked += record.isopen ? 0 : 1;
        out["lockedcells"] = locked;
        out["bundles"] = sceneData->sceneFloatDatas.size();
    }
}

const engine::OperationTable& MainSceneView::Operations() const
{
    static const engine::OperationTable table{
        engine::Op<&MainSceneView::ClickAddTestObj>("ClickAddTestObj"),
        engine::Op<&MainSceneView::ClickPlayStory>("ClickPlayStory"),
        engine::Op<&MainSceneView::HideGuideMask>("HideGuideMask"),
        engine::Op<&MainSceneView::RepairComplete>("RepairComplete"),
        engine::Op<&MainSceneView::ShowMergeTips>("ShowMergeTips"),
    };
    return table;
}
