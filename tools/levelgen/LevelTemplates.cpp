/*
 * Builds the UI trees as ordered JSON, whose keys stay in the order they are set. Small helpers
 * make rects, nodes and components, and the template functions nest them. For a level panel the
 * shelves are first counted by group, the counts give the height of each block, and the blocks are
 * stacked from the top of a whole that is centred on the panel. This relies on the stored order
 * fixed, sliding, single, since a shelf's group and place are worked out from its index alone. A
 * layout with falling columns takes a separate path that writes only the columns.
 */
#include "LevelTemplates.h"

#include <algorithm>
#include <string>

namespace levels {
namespace {

using Json = nlohmann::ordered_json;

// Anchors and pivot sit in the middle, so x and y are the offset of the node's centre from its
// parent's centre, with y growing upwards.
Json Rect(double x, double y, double w, double h)
{
    Json rect;
    rect["anchorMin"] = {0.5, 0.5};
    rect["anchorMax"] = {0.5, 0.5};
    rect["pivot"] = {0.5, 0.5};
    rect["anchoredPosition"] = {x, y};
    rect["sizeDelta"] = {w, h};
    return rect;
}

// Empty component and child lists are left out of the node instead of being written as empty
// arrays.
Json Node(const std::string& name, Json rect, Json components = Json::array(), Json children = Json::array())
{
    Json node;
    node["name"] = name;
    node["rect"] = std::move(rect);
    if (!components.empty()) node["components"] = std::move(components);
    if (!children.empty()) node["children"] = std::move(children);
    return node;
}

Json Image(const std::string& sprite, bool raycastTarget, Json color = Json{1, 1, 1, 1})
{
    Json image;
    image["type"] = "Image";
    if (!sprite.empty()) image["sprite"] = sprite;
    image["color"] = std::move(color);
    image["raycastTarget"] = raycastTarget;
    return image;
}

Json Text(const std::string& text, int fontSize)
{
    Json label;
    label["type"] = "Text";
    label["text"] = text;
    label["fontSize"] = fontSize;
    label["color"] = {1, 1, 1, 1};
    label["alignment"] = 4;  // middle centre
    return label;
}

// A nine-sliced picture: `border` texels (left, top, right, bottom) keep their size.
Json SlicedImage(const std::string& sprite, Json border)
{
    Json image = Image(sprite, false);
    image["imageType"] = 1;
    image["border"] = std::move(border);
    return image;
}

// The path names nodes by their names, joined with slashes, so renaming a node means changing the
// references to it as well.
Json Ref(const std::string& path, const std::string& component = {})
{
    Json ref;
    ref["node"] = path;
    if (!component.empty()) ref["component"] = component;
    return ref;
}

// What both shelf kinds share: three slot anchors, the next layer behind the current one.
Json ShelfChildren()
{
    Json children = Json::array();
    for (int i = 0; i < kMaxSlots; ++i) {
        // The middle slot lies at x 0, which puts the three anchors at -108, 0 and 108. The guide
        // finger in LevelPanelTemplate uses the same formula and has to change with it.
        children.push_back(Node("postion" + std::to_string(i + 1), Rect((i - 1) * kSlotPitch, 0, kGoodWidth, kGoodHeight)));
    }
    children.push_back(Node("nextlayer", Rect(0, 0, kShelfWidth, kShelfHeight)));
    children.push_back(Node("curlayer", Rect(0, 0, kShelfWidth, kShelfHeight)));
    return children;
}

// Rounds up: 0 shelves need 0 rows, 3 need 1 and 7 need 3.
int RowsFor(int count) { return (count + kColumns - 1) / kColumns; }

// Shelf `index` of `count` shelves laid out in balanced rows of at most three.
Point GridPosition(int index, int count, double rowPitch)
{
    const int rows = RowsFor(count);
    int row = 0;
    int first = 0;
    int inRow = 0;
    for (row = 0; row < rows; ++row) {
        // The first count % rows rows take one shelf more. 7 shelves in 3 rows become 3, 2, 2, not
        // 3, 3, 1.
        inRow = count / rows + (row < count % rows ? 1 : 0);
        if (index < first + inRow) break;
        first += inRow;
    }
    const double top = rows * rowPitch / 2 - rowPitch / 2;
    // Each row is centred by its own length. With 7 shelves and a pitch of 270, index 4 is the
    // second of two in the middle row: x = (4 - 3 - 0.5) * 350 = 175 and y = 270 - 270 = 0.
    return Point{(index - first - (inRow - 1) / 2.0) * kColumnPitch, top - row * rowPitch};
}

// Shelves per group, and the number of sliding lines those shelves are spread over.
struct Counts {
    int fixed = 0;
    int single = 0;
    int sliding = 0;
    int rows = 0;     // horizontal sliding lines
    int columns = 0;  // vertical sliding lines
};

Counts CountShelves(const Layout& layout)
{
    Counts c;
    for (const ShelfData& shelf : layout.shelves) {
        if (shelf.line >= 0) {
            ++c.sliding;
            int& lines = IsVerticalKind(shelf.type) ? c.columns : c.rows;
            // Lines count from 0 within their kind, so the highest line number plus one is the
            // number of lines.
            lines = std::max(lines, shelf.line + 1);
        } else {
            (shelf.type == kSingleShelf ? c.single : c.fixed) += 1;
        }
    }
    return c;
}

// Rows lie under each other and each adds its height; columns stand side by side, so their height
// counts once however many there are.
double SlidingHeight(const Counts& c) { return c.rows * kRowListHeight + (c.columns > 0 ? kColumnListHeight : 0); }

// Centres of the content nodes in the panel, top to bottom: fixed, sliding, single.
double FixedBlockY(const Layout& layout)
{
    // The whole block is centred on y 0, so its top is at half its height. With 6 fixed and 2
    // single shelves the height is 540 + 300 = 840, the top 420 and the fixed centre 420 - 270 =
    // 150.
    const Counts c = CountShelves(layout);
    return ShelfBlockHeight(layout) / 2 - RowsFor(c.fixed) * kRowPitch / 2;
}
double SlidingBlockTop(const Layout& layout)
{
    const Counts c = CountShelves(layout);
    return ShelfBlockHeight(layout) / 2 - RowsFor(c.fixed) * kRowPitch;
}
double SingleBlockY(const Layout& layout)
{
    // In the same example the sliding block would start at 420 - 540 = -120, and the single centre
    // is -120 - 0 - 150 = -270.
    const Counts c = CountShelves(layout);
    return SlidingBlockTop(layout) - SlidingHeight(c) - RowsFor(c.single) * kSingleRowPitch / 2;
}

Json SlidingList(const std::string& name, Json rect)
{
    Json list;
    list["type"] = "InfiniteScrollList";
    list["itemprefab"] = "prefab/cupboard";
    list["spacing"] = kListSpacing;
    list["speed"] = 30;
    Json mask;
    mask["type"] = "RectMask2D";
    return Node(name, std::move(rect), Json::array({list, mask}));
}

// Writes one scrolling column per entry of columnCapacity. The stored shelves themselves do not
// appear in the tree; the columns only name the shelf template.
Json FallingPanelTemplate(int level, const Layout& layout)
{
    Json panel;
    panel["type"] = "LeveDownPanel";
    panel["level"] = level;
    Json refs = Json::array();
    Json children = Json::array();
    const int columns = static_cast<int>(layout.columnCapacity.size());
    for (int i = 0; i < columns; ++i) {
        const std::string name = "column" + std::to_string(i + 1);
        refs.push_back(Ref(name, "ColumnScroll"));
        Json column;
        column["type"] = "ColumnScroll";
        column["cupboardprefab"] = "prefab/cupboard";
        column["spacing"] = static_cast<int>(kFallingSpacing);
        column["scaledt"] = 1;
        // The height spans the shelf centres, not their outer edges: a capacity of 4 gives 3 * 260
        // = 780, and a capacity of 1 gives 0.
        const double height = (layout.columnCapacity[i] - 1) * (kShelfHeight + kFallingSpacing);
        // Columns are spread evenly around x 0: two stand at -175 and 175, three at -350, 0 and
        // 350.
        children.push_back(Node(name, Rect((i - (columns - 1) / 2.0) * kColumnPitch, kFallingColumnY, kColumnPitch, height),
                                Json::array({column})));
    }
    panel["columnlist"] = std::move(refs);
    return Node("levelpanel" + std::to_string(level), Rect(0, 0, kCanvasWidth, kCanvasHeight), Json::array({panel}),
                std::move(children));
}

}  // namespace

// Sum of the three blocks, a missing one adding 0. 6 fixed shelves, one sliding row and 2 single
// shelves need 540 + 270 + 300 = 1110 of the 1400 pixels between the bars.
double ShelfBlockHeight(const Layout& layout)
{
    const Counts c = CountShelves(layout);
    return RowsFor(c.fixed) * kRowPitch + SlidingHeight(c) + RowsFor(c.single) * kSingleRowPitch;
}

// Valid for fixed and single shelves only. A sliding shelf has no resting place, and its index
// would give a negative position in the single grid.
Point ShelfCentre(const Layout& layout, int shelf)
{
    const Counts c = CountShelves(layout);
    if (shelf < c.fixed) {
        const Point p = GridPosition(shelf, c.fixed, kRowPitch);
        return Point{p.x, p.y + FixedBlockY(layout)};
    }
    const Point p = GridPosition(shelf - c.fixed - c.sliding, c.single, kSingleRowPitch);
    // The bar and layer label above a single shelf reach 167 over its centre. Moved down by 20,
    // shelf and label span from -145 to 147 and stay within the row's 300 pixels.
    return Point{p.x, p.y + SingleBlockY(layout) - 20};
}

Json ShelfTemplate()
{
    Json cupboard;
    cupboard["type"] = "CupBoard";
    cupboard["maxgridnum"] = kMaxSlots;
    Json lock;
    lock["type"] = "AdLockAni";
    // Both paths start at the cupboard node although the component sits on "admask", and must
    // match the nodes built below.
    lock["tmp_tf"] = Ref("admask/badge/tmp_tf", "Text");
    lock["_skeletonGraphic"] = Ref("admask/lock", "SkeletonGraphic");
    // The same number is the starting text of the badge below and kLockMerges in LevelGenerator.h;
    // the three belong together.
    lock["_totalcount"] = 4;
    Json skeleton;
    skeleton["type"] = "SkeletonGraphic";
    skeleton["skeletonDataAsset"] = "spine/adlock_SkeletonData";
    skeleton["initialSkinName"] = "default";

    Json children = ShelfChildren();
    // The lock covers the whole shelf and catches the pointer, so a locked shelf's goods
    // cannot be picked up. It dims the shelf in the shelf's own rounded shape; the padlock hangs
    // from the top edge and its countdown sits in a badge beside it, so the goods stay readable.
    Json dim = SlicedImage("UIIcon/ui_shelf_back", Json{48, 48, 48, 48});
    dim["color"] = Json{0.1, 0.08, 0.06, 0.55};
    dim["raycastTarget"] = true;
    Json count = Text("4", 40);
    count["bold"] = true;
    // The padlock's centre lies at 125 - 20 = 105 and it is 110 high, so it stands out 35 above
    // the shelf's top edge.
    Json admask = Node("admask", Rect(0, 0, kShelfWidth, kShelfHeight), Json::array({dim, lock}),
                       Json::array({Node("lock", Rect(0, kShelfHeight / 2 - 20, 110, 110), Json::array({skeleton})),
                                    Node("badge", Rect(88, kShelfHeight / 2 - 20, 76, 56),
                                         Json::array({Image("UIIcon/ui_pill", false, Json{0.25, 0.2, 0.18, 0.95})}),
                                         Json::array({Node("tmp_tf", Rect(0, 2, 70, 50), Json::array({count}))}))}));
    // Hidden in the template, so a shelf without a lock neither looks dimmed nor blocks the
    // pointer.
    admask["active"] = false;
    children.push_back(std::move(admask));
    // The wooden board the goods stand on, drawn behind them.
    children.insert(children.begin(), Node("board", Rect(0, -kShelfHeight / 2 + 24, kShelfWidth + 16, 56),
                                           Json::array({SlicedImage("UIIcon/ui_shelf", Json{40, 0, 40, 0})})));
    // The glow around the frame that marks the shelf as a place for the carried good; lit by the
    // level while a drag is held, behind the board and the goods.
    Json glow = SlicedImage("UIIcon/ui_shelf_glow", Json{56, 56, 56, 56});
    glow["raycastTarget"] = false;
    Json droplight = Node("droplight", Rect(0, 0, kShelfWidth + 28, kShelfHeight + 28), Json::array({glow}));
    droplight["active"] = false;
    // Put in front after the board, so the final order from back to front is droplight, board,
    // slot anchors, nextlayer, curlayer, admask. Swapping the two inserts would draw the glow over
    // the board.
    children.insert(children.begin(), std::move(droplight));
    return Node("cupboard", Rect(0, 0, kShelfWidth, kShelfHeight),
                Json::array({cupboard, SlicedImage("UIIcon/ui_shelf_back", Json{48, 48, 48, 48})}), std::move(children));
}

// Shares slots, layers and board with the cupboard but has no "admask" and no "droplight"; a bar
// and a number for the layers take their place.
Json SingleShelfTemplate()
{
    Json single;
    single["type"] = "SingleCupBoard";
    single["maxgridnum"] = kMaxSlots;
    single["layertf"] = Ref("layertext", "Text");
    single["barrect"] = Ref("bartemplate/barrect", "RectTransform");

    Json children = ShelfChildren();
    // The bar reaches from x -160 to 120, exactly where the 60 wide "layertext" begins.
    children.push_back(Node("barparent", Rect(-20, kShelfHeight / 2 + 22, 280, 20)));
    // The segment copied into "barparent" once per remaining layer; kept under a hidden
    // parent so the original never shows.
    Json bartemplate =
        Node("bartemplate", Rect(0, kShelfHeight / 2 + 22, 280, 20), Json::array(),
             Json::array({Node("barrect", Rect(0, 0, 30, 16), Json::array({Image("UIIcon/ui_bar_fill", false)}))}));
    bartemplate["active"] = false;
    children.push_back(std::move(bartemplate));
    children.push_back(
        Node("layertext", Rect(kShelfWidth / 2 - 20, kShelfHeight / 2 + 22, 60, 40), Json::array({Text("0", 32)})));
    children.insert(children.begin(), Node("board", Rect(0, -kShelfHeight / 2 + 24, kShelfWidth + 16, 56),
                                           Json::array({SlicedImage("UIIcon/ui_shelf", Json{40, 0, 40, 0})})));
    return Node("singlecupboard", Rect(0, 0, kShelfWidth, kShelfHeight),
                Json::array({single, SlicedImage("UIIcon/ui_shelf_back", Json{48, 48, 48, 48})}), std::move(children));
}

Json GoodTemplate()
{
    Json good;
    good["type"] = "GoodItem";
    // Of the three pictures only this one is a raycast target, so it is what the pointer hits when
    // a good is picked up.
    Json icon = Node("icon", Rect(0, 0, kGoodWidth, kGoodHeight), Json::array({Image("", true)}));
    // The same picture again, dimmed: the look of a good in the layer behind (still recognisable,
    // plainly not in reach).
    Json mask =
        Node("maskicon", Rect(0, 0, kGoodWidth, kGoodHeight), Json::array({Image("", false, Json{0.18, 0.14, 0.12, 0.55})}));
    mask["active"] = false;
    Json complete = Node("complete", Rect(0, 0, 180, 180), Json::array({Image("UIIcon/ui_glow", false)}));
    complete["active"] = false;
    return Node("goodprefab", Rect(0, 0, kGoodWidth, kGoodHeight), Json::array({good}),
                Json::array({std::move(icon), std::move(mask), std::move(complete)}));
}

// Falling layouts return early and get no finger, whatever the level. For the others the fixed and
// single shelves become nodes, while sliding lines become lists that name the shelf template.
Json LevelPanelTemplate(int level, const Layout& layout, const std::vector<Move>& solution)
{
    if (!layout.columnCapacity.empty()) return FallingPanelTemplate(level, layout);
    const Counts c = CountShelves(layout);
    Json panel;
    panel["type"] = "LevelPanel";
    panel["level"] = level;

    Json fixed = Json::array();
    Json single = Json::array();
    for (int s = 0; s < static_cast<int>(layout.shelves.size()); ++s) {
        // A sliding shelf gets no node here; its line gets a list further down.
        if (layout.shelves[s].line >= 0) continue;
        const bool isSingle = layout.shelves[s].type == kSingleShelf;
        const Point p = ShelfCentre(layout, s);
        Json instance;
        instance["template"] = isSingle ? "prefab/singlecupboard" : "prefab/cupboard";
        // Numbers start at 1 within each group. With 6 fixed and 4 sliding shelves, stored shelf
        // 10 becomes "singlecupboard1".
        instance["name"] =
            (isSingle ? "singlecupboard" : "cupboard") + std::to_string(isSingle ? s - c.fixed - c.sliding + 1 : s + 1);
        // ShelfCentre answers in panel coordinates, but the node hangs under its content node, so
        // that node's own y is taken off again. Otherwise the block offset would count twice.
        instance["rect"] = Rect(p.x, p.y - (isSingle ? SingleBlockY(layout) : FixedBlockY(layout)), kShelfWidth, kShelfHeight);
        (isSingle ? single : fixed).push_back(std::move(instance));
    }

    Json children = Json::array();
    children.push_back(Node("fixedcontent", Rect(0, FixedBlockY(layout), kCanvasWidth, RowsFor(c.fixed) * kRowPitch),
                            Json::array(), std::move(fixed)));
    // Runs down the panel as lists are placed: each row moves it by its height, and the columns
    // then all hang from where it stopped.
    double top = SlidingBlockTop(layout);
    for (int r = 0; r < c.rows; ++r) {
        children.push_back(SlidingList("horizontalslist" + std::to_string(r + 1),
                                       Rect(0, top - kRowListHeight / 2, kCanvasWidth, kRowListHeight)));
        top -= kRowListHeight;
    }
    for (int k = 0; k < c.columns; ++k) {
        children.push_back(SlidingList(
            "verticalLoop" + std::to_string(k + 1),
            Rect((k - (c.columns - 1) / 2.0) * kColumnPitch, top - kColumnListHeight / 2, kColumnPitch, kColumnListHeight)));
    }
    if (c.single > 0) {
        children.push_back(Node("singlecontent", Rect(0, SingleBlockY(layout), kCanvasWidth, RowsFor(c.single) * kSingleRowPitch),
                                Json::array(), std::move(single)));
    }
    if (level <= 2 && !solution.empty()) {
        // The fingertip rests on the good of the first move.
        const Move& first = solution.front();
        const Point shelf = ShelfCentre(layout, first.fromShelf);
        Json finger = Node("finger", Rect(shelf.x + (first.fromSlot - 1) * kSlotPitch, shelf.y, 140, 170),
                           Json::array({Image("UIIcon/ui_finger", false)}));
        // The position places the pivot, so the point 30% from the left and 90% up the picture
        // lands on the good, not the picture's centre.
        finger["rect"]["pivot"] = {0.3, 0.9};
        children.push_back(std::move(finger));
    }
    return Node("levelpanel" + std::to_string(level), Rect(0, 0, kCanvasWidth, kCanvasHeight), Json::array({panel}),
                std::move(children));
}

}  // namespace levels
