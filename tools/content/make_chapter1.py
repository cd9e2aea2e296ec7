#!/usr/bin/env python3
"""Writes chapter 1's configuration: assets/ConfigData/gameconfig1.json,
assets/ConfigData/propconfig.json and the item art map tools/bake/content/items.json.

Run from anywhere: python3 tools/content/make_chapter1.py
The output is deterministic. Level countdowns (`_totaltime`) already in the committed
gameconfig1.json are kept, because the level generator tunes them after this script runs.
"""

import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import texts_ui  # noqa: E402
import texts_town  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
GAMECONFIG = os.path.join(ROOT, "assets", "ConfigData", "gameconfig1.json")
PROPCONFIG = os.path.join(ROOT, "assets", "ConfigData", "propconfig.json")
ITEMART = os.path.join(ROOT, "tools", "bake", "content", "items.json")


def row(**fields):
    """A row stored under its plain field names."""
    return dict(fields)


def stored_row(**fields):
    """A row of a table whose stored names are the accessors with a leading underscore
    (level, tile, item change and story rows)."""
    return {"_" + k: v for k, v in fields.items()}


# ---------------------------------------------------------------------------------------------
# Text ids
# ---------------------------------------------------------------------------------------------

def item_name_id(item):
    return 10000 + item


def chain_name_id(group):
    return 5000 + group * 10


def chain_desc_id(group):
    return 5001 + group * 10


def area_name_id(scene):
    return 6000 + scene


def task_text_id(task):
    return 6000 + task  # tasks 101..108 -> 6101..; scene 2 tasks 201.. -> 6201..


def story_line_id(story, index):
    return 7000 + (story - 1000) * 10 + index + 1


def speaker_name_id(speaker):
    return 7900 + speaker


def booster_desc_id(prop):
    return 8000 + prop


def shop_title_id(product):
    return 8100 + product


# ---------------------------------------------------------------------------------------------
# Items
# ---------------------------------------------------------------------------------------------

# Energy a merge result adds, by its step in the chain (step 1 is the chain's first item).
STEP_ENERGY = {1: 0, 2: 2, 3: 4, 4: 8, 5: 14, 6: 24, 7: 40, 8: 60}
# Gold of each step of the treasure chain.
TREASURE_GOLD = [5, 20, 60, 150, 400]
# Collection gift by rank in its group.
BOOK_GIFT = [5, 10, 20, 30, 50, 80, 120, 160, 200, 250]

# Merge chains: group type in the collection book, item kind, [(id, emoji)...].
CHAINS = [
    (1, 1, [(1010, "1F331"), (1011, "1F33F"), (1012, "1F337"), (1013, "1F33B"),
            (1014, "1F490"), (1015, "1FAB4"), (1016, "1F333")]),
    (2, 1, [(1020, "1F33E"), (1021, "1F35E"), (1022, "1F950"), (1023, "1F967"),
            (1024, "1F370"), (1025, "1F382")]),
    (3, 1, [(1030, "1FAA8"), (1031, "1F9F1"), (1032, "1F6D6"), (1033, "1F3E0"),
            (1034, "1F3E1"), (1035, "1F3D8")]),
    (4, 1, [(1040, "1F352"), (1041, "1F353"), (1042, "1F34E"), (1043, "1F351"),
            (1044, "1F34D"), (1045, "1F349")]),
    (5, 1, [(1050, "1F95A"), (1051, "1F423"), (1052, "1F424"), (1053, "1F414"),
            (1054, "1F99A")]),
    (6, 6, [(1060, "1FA99"), (1061, "1F4B0"), (1062, "1F48E"), (1063, "1F451"),
            (1064, "1F3C6")]),
    (7, 3, [(1070, "1FA9B"), (1071, "1F528")]),
    (8, 4, [(1080, "23F3"), (1081, "23F0")]),
]

BOXES = [  # id, emoji, drop id
    (501, "1F4E6"), (502, "1F45D"), (503, "1F9FA"), (504, "1F381"), (505, "1FABA"),
    (506, "1F45B"), (510, "1F9F0"), (511, "1FAA3"), (512, "1F6D2"),
]

# Story items: id, kind, emoji, gold, badge.
STORY_ITEMS = [
    (3101, 7, "1FAA2", 0), (3102, 7, "1FAB5", 0), (3103, 7, "2699-FE0F", 0), (3104, 7, "1F6B0", 0),
    (2001, 2, "1F9F9", 0), (3201, 9, "1F529", 0), (3202, 8, "1F383", 0),
    (3105, 6, "2B50", 100), (2002, 6, "1F397-FE0F", 50), (3203, 6, "1F947", 200),
]

REPAIR_KITS = [3101, 3102, 3103, 3104]   # kit k repairs line object k (repairid k)
KIT_AFTER_LINE = 3105                   # what a kit becomes once all four are repaired
BROOM, BROOM_AFTER = 2001, 2002
CATAPULT_PARTS, CATAPULT_SHOT, SHOT_AFTER = 3201, 3202, 3203


def build_items():
    items = []
    art = []

    def add(item, kind, compose, gold, energy, drop, family, emoji, effect=""):
        items.append(row(id=item, itemname=item_name_id(item), type=kind, can_compose=compose,
                         add_coin=gold, add_yangguang=energy, drop_id=drop, pic=item,
                         compose_type=family, is_donghua=0, texiao=effect))
        art.append({"id": item, "emoji": emoji, "badge": "", "tint": ""})

    for family, kind, chain in CHAINS:
        for step, (item, emoji) in enumerate(chain, start=1):
            compose = chain[step][0] if step < len(chain) else 0
            gold = TREASURE_GOLD[step - 1] if kind == 6 else 0
            add(item, kind, compose, gold, STEP_ENERGY[step], 0, family, emoji)
    for item, emoji in BOXES:
        add(item, 5, 0, 0, 0, item, 9, emoji, "boxTongyong")
    for item, kind, emoji, gold in STORY_ITEMS:
        add(item, kind, 0, gold, 0, 0, 10, emoji)
    items.sort(key=lambda r: r["id"])
    art.sort(key=lambda a: a["id"])
    return items, art


DROPS = {
    # Level box: three seedlings for the drag guide, then a little of everything.
    501: ("1010,3", "1,2~1,1",
          "1020,30;1030,25;1040,25;1050,20~1060,50;1070,15;1080,15;502,10;503,10"),
    502: ("1010,3", "0,1", "1011,1"),
    503: ("1020,3", "0,1", "1021,1"),
    504: ("", "2,3~1,1", "1010,1;1020,1;1030,1;1040,1;1050,1~1060,3;1070,1;1080,1"),
    505: ("1050,2", "1,1", "1050,3;1051,1"),
    506: ("1060,2", "1,1~0,1", "1061,3;1062,1~1070,1;1080,1"),
    510: ("3101,1", "1,2", "1030,3;1031,1"),
    511: ("2001,1", "1,2", "1010,2;1020,1"),
    512: ("3201,1", "1,2", "1040,2;1041,1"),
}


def build_drops():
    return [{"dropid": d, "fixeddrop": f, "randomdropnum": n, "randomdrop": r}
            for d, (f, n, r) in sorted(DROPS.items())]


def build_item_changes():
    line = "|".join(str(i) for i in REPAIR_KITS[1:] + [KIT_AFTER_LINE])
    rows = [stored_row(id=kit, change=line, chang1="") for kit in REPAIR_KITS]
    rows.append(stored_row(id=BROOM, change=str(BROOM_AFTER), chang1=""))
    rows.append(stored_row(id=CATAPULT_PARTS, change=str(CATAPULT_SHOT), chang1=str(CATAPULT_SHOT)))
    rows.append(stored_row(id=CATAPULT_SHOT, change=str(SHOT_AFTER), chang1=""))
    return rows


# ---------------------------------------------------------------------------------------------
# Map: 201 cells in a rounded square, x and y from -7 to 7.
# Area 0 is the start (Chebyshev distance <= 2), areas 1-4 the east/north/west/south sectors
# of rings 3-5, areas 5 and 6 the outer rings 6-7 (east+north half, west+south half).
# Cloud k covers area k and lifts once every locked cell of area k-1 is open.
# ---------------------------------------------------------------------------------------------

AREA_COST = {0: [2, 2, 3, 3], 1: (3, 4), 2: (4, 5), 3: (5, 6), 4: (6, 6), 5: (7, 7), 6: (8, 8)}

START_ITEMS = {(1, 0): 1010, (0, 1): 1010, (-1, 0): 1010, (1, 1): 1020, (-1, -1): 1020,
               (1, -1): 1060, (-1, 1): 1030, (0, -1): 1040}

# What stands on the locked cells of each area (weights), and the story boxes placed in them
# at a fraction of the area's unlock order.
AREA_POOL = {
    0: {},
    1: {1010: 6, 1011: 2, 1020: 4, 1030: 4, 1040: 3, 1060: 3, 502: 1, 503: 1, 1070: 1},
    2: {1011: 3, 1021: 3, 1031: 3, 1041: 3, 1050: 4, 1061: 2, 1080: 1, 504: 1, 505: 1},
    3: {1012: 2, 1021: 3, 1032: 2, 1042: 3, 1051: 3, 1060: 3, 1070: 1, 506: 1, 502: 1},
    4: {1012: 2, 1022: 2, 1033: 2, 1043: 2, 1052: 2, 1061: 3, 1071: 1, 504: 1, 503: 1},
    5: {1013: 2, 1022: 3, 1032: 3, 1044: 2, 1053: 2, 1062: 2, 1081: 1, 505: 1, 506: 1},
    6: {1013: 2, 1023: 2, 1033: 3, 1043: 3, 1052: 3, 1063: 1, 1071: 1, 1081: 1, 504: 2},
}
AREA_STORY = {
    0: [(0.5, 510)],                 # well rope
    1: [(0.3, 511), (0.7, 510)],     # broom for the mole, bridge planks
    2: [(0.3, 511), (0.7, 510)],     # broom for the crow, mill gears
    3: [(0.5, 512)],                 # catapult parts
    4: [(0.5, 510)],                 # fountain pipe
    5: [(0.4, 512)],                 # pumpkin shot for the goblin
    6: [],
}
CLOUD_REWARD = {1: "1060,3;1010,3", 2: "1061,1;1020,3", 3: "1061,2;1080,1",
                4: "1062,1;1070,1", 5: "1062,1;1081,1", 6: "1063,1;1071,1"}
LOCK_TILE, OPEN_TILE = "tile_locked", "tile_grass"


def area_of(x, y):
    ring = max(abs(x), abs(y))
    if ring <= 2:
        return 0
    if ring >= 6:
        return 5 if (x >= abs(y) or y > abs(x)) else 6
    if x >= abs(y):
        return 1
    if y > abs(x):
        return 2
    if -x >= abs(y):
        return 3
    return 4


def cells():
    out = []
    for y in range(-7, 8):
        for x in range(-7, 8):
            if abs(x) + abs(y) >= 12:
                continue
            out.append((x, y))
    return out


def build_map():
    rng = random.Random(20240601)
    by_area = {}
    for c in cells():
        by_area.setdefault(area_of(*c), []).append(c)
    # Unlock spreads outward from the centre within each area.
    for a in by_area:
        by_area[a].sort(key=lambda c: (max(abs(c[0]), abs(c[1])), abs(c[0]) + abs(c[1]), c[1], c[0]))

    tiles = []
    start = by_area[0]
    opened = [c for c in start if abs(c[0]) + abs(c[1]) <= 3]
    locked0 = [c for c in start if abs(c[0]) + abs(c[1]) > 3]
    for c in opened:  # (0, 0) first: the level box lands on the first empty cell
        tiles.append((c, START_ITEMS.get(c, 0), 0, 0, 0))
    locked_counts = {}
    for a in range(0, 7):
        area_cells = locked0 if a == 0 else by_area[a]
        locked_counts[a] = len(area_cells)
        story = {int(frac * len(area_cells)): item for frac, item in AREA_STORY[a]}
        pool = AREA_POOL[a]
        for i, c in enumerate(area_cells):
            if a == 0:
                item = story.get(i, [1010, 1020, 1060, 1030][i % 4])
                cost = AREA_COST[0][i]
            else:
                item = story.get(i) or rng.choices(list(pool), weights=list(pool.values()))[0]
                lo, hi = AREA_COST[a]
                cost = lo + (hi - lo) * i // max(1, len(area_cells) - 1)
            tiles.append((c, item, 1, cost, a))

    tile_rows = [stored_row(pos=f"{x},{y},0", itemId=item, isMove=locked, lockicon=LOCK_TILE,
                     unlockicon=OPEN_TILE, needyangguang=cost, changjing=1, quyu=area)
                 for (x, y), item, locked, cost, area in tiles]
    clouds = [row(changjing=1, quyu=k, need_dikuai=locked_counts[k - 1], reward=CLOUD_REWARD[k])
              for k in range(1, 7)]
    return tile_rows, clouds, by_area


# ---------------------------------------------------------------------------------------------
# Tasks, stories, collection book
# ---------------------------------------------------------------------------------------------

TASKS = [  # id, scene, needTask, icon, gold, lives, story: done by a story object (type 1)
    (101, 1, 0, 3101, 100, 0, 1001),
    (102, 1, 101, 2001, 150, 0, 1002),
    (103, 1, 102, 3102, 200, 0, 1003),
    (104, 1, 103, 2001, 0, 3, 1004),
    (105, 1, 104, 3103, 250, 0, 1005),
    (106, 1, 105, 3201, 300, 0, 1006),
    (107, 1, 106, 3104, 350, 0, 1007),
    (108, 1, 107, 3202, 500, 0, 1008),
    (201, 2, 0, 1030, 200, 0, 0),
    (202, 2, 201, 1031, 250, 0, 0),
    (203, 2, 202, 1050, 300, 0, 0),
    (204, 2, 203, 1035, 500, 0, 0),
]

# Tasks done by merging (type 2): make `count` of the item (also the row's icon), counted once
# the task is unlocked. They open beside the story tasks, in the order the chains grow on the map.
MADE_TASKS = [  # id, scene, needTask, item, count, gold, lives
    (109, 1, 0, 1012, 1, 80, 0),      # a Tulip: nine Seedlings from the first level boxes
    (110, 1, 102, 1022, 2, 150, 0),   # two Croissants once the mole is gone (east area open)
    (111, 1, 104, 1033, 1, 0, 2),     # a Cottage once the crow is gone
    (112, 1, 106, 1043, 2, 300, 0),   # two Peaches once the catapult stands
]

STORY_TASK = 1
MADE_ITEM_TASK = 2

SPEAKER_SLOT = {1: 1, 2: 2, 3: 3, 4: 4}  # Pip, Hana, Mayor Bun, Grub


def build_tasks():
    story = [row(id=t, changjing=scene, type=STORY_TASK, jindu=1, needTask=need, icon=icon,
                 bigName=area_name_id(scene), name=task_text_id(t), rewardCoin=gold,
                 rewardAixin=lives, compTime=0, state=0, chufaJuqing=story)
             for t, scene, need, icon, gold, lives, story in TASKS]
    made = [row(id=t, changjing=scene, type=MADE_ITEM_TASK, jindu=count, needTask=need, icon=item,
                bigName=area_name_id(scene), name=task_text_id(t), rewardCoin=gold,
                rewardAixin=lives, compTime=0, state=0, chufaJuqing=0)
            for t, scene, need, item, count, gold, lives in MADE_TASKS]
    # Scene by scene, in task id order: the panel and the area list read them in table order.
    return sorted(story + made, key=lambda r: (r["changjing"], r["id"]))


def build_stories():
    rows = []
    for story, lines in sorted(texts_town.STORIES.items()):
        for i, (speaker, _texts) in enumerate(lines):
            rows.append({"_id": story, "_paixu": i + 1, "_speakid": speaker,
                         "_position": SPEAKER_SLOT[speaker], "_story": story_line_id(story, i),
                         "_apperaType": 0, "_apperaCanShu": 0, "_normalBili1": 1.0,
                         "_zhihuiBili2": 0.85, "_speakname": speaker_name_id(speaker),
                         "_zhongxindian": 0.0})
    return rows


def build_book():
    groups = {}
    for family, _kind, chain in CHAINS:
        groups[family] = [item for item, _ in chain]
    groups[9] = [item for item, _ in BOXES]
    groups[10] = REPAIR_KITS + [BROOM, CATAPULT_PARTS, CATAPULT_SHOT, KIT_AFTER_LINE,
                                BROOM_AFTER, SHOT_AFTER]
    rows = []
    for group in sorted(groups):
        for rank, item in enumerate(groups[group], start=1):
            rows.append(row(changjing=1, type=group, paixu=rank, itemId=item,
                            coin_reward=BOOK_GIFT[rank - 1], add_show=0,
                            big_name=chain_name_id(group), desc=chain_desc_id(group)))
    return rows


# ---------------------------------------------------------------------------------------------
# Levels, combos, shop, heads, boosters
# ---------------------------------------------------------------------------------------------

def difficulty(level):
    if level <= 3:
        return 1
    if level % 10 == 0:
        return 3
    if level % 10 in (4, 7):
        return 2
    return 1


def build_chapters(previous):
    kept = {r["_level"]: r["_totaltime"] for r in previous if "_level" in r and "_totaltime" in r}
    rows = []
    for level in range(1, 71):
        d = difficulty(level)
        rows.append({"_level": level, "_difficulty": d,
                     "_totaltime": kept.get(level, {1: 120, 2: 150, 3: 180}[d])})
    return rows


def build_combos():
    table = [(1, 20, 1, "1"), (2, 15, 2, "1,2"), (3, 12, 3, "2,3"), (4, 10, 4, "3,4"),
             (5, 9, 5, "4,5"), (6, 8, 6, "5,6"), (7, 7, 8, "6,7"), (8, 6, 10, "7,8"),
             (9, 5, 12, "8,9")]
    return [row(combotime=c, duration=d, rewardstar=r, wenziPic=w) for c, d, r, w in table]


SHOP = [(10, 1, "0.99"), (20, 2, "4.99"), (30, 3, "1.99"), (40, 3, "4.99"), (50, 3, "9.99"),
        (60, 3, "19.99"), (70, 3, "39.99"), (80, 4, "0"), (90, 5, "0.99"), (100, 5, "1.99"),
        (110, 5, "3.99"), (120, 5, "7.99"), (130, 5, "14.99"), (140, 5, "49.99")]


def build_shop():
    return [row(id=i, type=t, meiyuan=price, chanpinId=f"shelftown.product{i}",
                biaoti=str(shop_title_id(i))) for i, t, price in SHOP]


def build_heads():
    pictures = [(1, 0), (1, 0), (2, 1), (2, 2), (2, 3), (2, 5),
                (3, 500), (3, 800), (3, 1000), (3, 1500), (3, 2000), (3, 3000)]
    frames = [(1, 0), (2, 2), (2, 3), (2, 5), (3, 600), (3, 1000), (3, 2000), (3, 5000)]
    rows = []
    for n, (kind, param) in enumerate(pictures):
        rows.append(row(id=1 + n, typeBig=1, type=kind, canshu=param, pic=f"head_{n}",
                        state=0, cdTimes=0))
    for n, (kind, param) in enumerate(frames):
        rows.append(row(id=101 + n, typeBig=2, type=kind, canshu=param, pic=f"headk_{n}",
                        state=0, cdTimes=0))
    return rows


# PropType 0..6: HAMMER, TIMEUP, STARBUFF, LEVELHAMMER, MAGICPROP, TIMESTOP, SHFUFFLEORDER
BOOSTER_PRICE = [300, 300, 400, 500, 600, 500, 400]


def build_props():
    return [row(propType=p, iconname=f"tool_{p + 1}", buycoin=BOOSTER_PRICE[p],
                desclan=booster_desc_id(p)) for p in range(7)]


# ---------------------------------------------------------------------------------------------
# Language table
# ---------------------------------------------------------------------------------------------

COLUMNS = ["zhongwen", "yingwen", "deyu", "riyu", "fanti", "fayu", "hanyu"]


def language_row(text_id, texts):
    en, zh, ft, fr, de, ja, ko = texts
    by_column = {"zhongwen": zh, "yingwen": en, "deyu": de, "riyu": ja, "fanti": ft,
                 "fayu": fr, "hanyu": ko}
    out = {"id": text_id}
    for c in COLUMNS:
        out[c] = by_column[c]
    return out


def build_languages():
    entries = []
    for block in (texts_ui.FIXED, texts_ui.FAIL_PANEL, texts_ui.CONNECTION, texts_ui.BUTTONS, texts_ui.LOCKED, texts_ui.TIPS):
        entries += [(e[0], e[1:]) for e in block]
    for group, (name, desc) in sorted(texts_town.CHAIN_TEXTS.items()):
        entries.append((chain_name_id(group), name))
        entries.append((chain_desc_id(group), desc))
    for scene, name in sorted(texts_town.AREAS.items()):
        entries.append((area_name_id(scene), name))
    for task, name in sorted(texts_town.TASKS.items()):
        entries.append((task_text_id(task), name))
    for story, lines in sorted(texts_town.STORIES.items()):
        for i, (_speaker, line) in enumerate(lines):
            entries.append((story_line_id(story, i), line))
    for speaker, name in sorted(texts_town.SPEAKERS.items()):
        entries.append((speaker_name_id(speaker), name))
    for prop, desc in sorted(texts_town.BOOSTERS.items()):
        entries.append((booster_desc_id(prop), desc))
    for product, title in sorted(texts_town.SHOP_TITLES.items()):
        entries.append((shop_title_id(product), title))
    for item, name in sorted(texts_town.ITEM_NAMES.items()):
        entries.append((item_name_id(item), name))
    ids = [e[0] for e in entries]
    dupes = {i for i in ids if ids.count(i) > 1}
    if dupes:
        raise SystemExit(f"duplicate text ids: {sorted(dupes)}")
    for text_id, texts in entries:
        if len(texts) != 7:
            raise SystemExit(f"text {text_id} has {len(texts)} languages, not 7")
    return [language_row(i, t) for i, t in entries]


# ---------------------------------------------------------------------------------------------
# Output: one row per line, so diffs stay readable and other tools can patch single values.
# ---------------------------------------------------------------------------------------------

def dump_tables(tables):
    parts = ["{"]
    names = list(tables)
    for n, name in enumerate(names):
        rows = tables[name]
        parts.append(f' "{name}": [')
        for i, r in enumerate(rows):
            sep = "," if i + 1 < len(rows) else ""
            parts.append("  " + json.dumps(r, ensure_ascii=False, separators=(", ", ": ")) + sep)
        parts.append(" ]" + ("," if n + 1 < len(names) else ""))
    parts.append("}")
    return "\n".join(parts) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    previous = []
    if os.path.exists(GAMECONFIG):
        with open(GAMECONFIG, encoding="utf-8") as f:
            previous = json.load(f).get("chapterConfigs", [])
    items, art = build_items()
    tiles, clouds, _ = build_map()
    config = {
        "comboConfigs": build_combos(),
        "chapterConfigs": build_chapters(previous),
        "shopInfos": build_shop(),
        "languages": build_languages(),
        "mapTileConfigs": tiles,
        "itemConfigs": items,
        "mapCloudOpenConfigs": clouds,
        "headInfos": build_heads(),
        "dropConfigs": build_drops(),
        "itemChangConfigs": build_item_changes(),
        "tujianInfos": build_book(),
        "chapterTaskInfos": build_tasks(),
        "storyConfigs": build_stories(),
    }
    write(GAMECONFIG, dump_tables(config))
    write(PROPCONFIG, dump_tables({"propConfigs": build_props()}))
    write(ITEMART, "[\n" + ",\n".join(" " + json.dumps(a) for a in art) + "\n]\n")
    print(f"{len(tiles)} cells, {len(items)} items, {len(config['languages'])} texts")


if __name__ == "__main__":
    main()
