#!/usr/bin/python3
"""Finishes the web build's folder after the game is linked.

    tools/webassets/page.py BIN_DIR --web web --assets PACKED_TREE --settings FILE [--cache DIR]

writes into BIN_DIR
    index.html             web/index.html with the loading texts of the game's language table
                           (ids below) in the seven languages, the build's version, the sizes of
                           the files the page loads, and the page colour
    host.js, sw.js         the page's host, and its service worker with this build's version and
                           file list
    manifest.webmanifest   for adding the game to a home screen (full screen, portrait)
    icons/icon-192.png, icons/icon-512.png  the town's houses from the game's own item art
    NAME.gz, NAME.br       beside the game's wasm, data and script and the whole late fonts:
                           gzip -9 and Brotli made once per content (cached in --cache)

The page colour is `page_color` of the settings file (#RRGGBB), the colour around the game on
a screen that is not 9:16, of the loading screen and of the phone's bars.
"""

import argparse
import concurrent.futures
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

# Texts of the game's language table the page shows: id → the page's name for it.
TEXT_IDS = {1230: "loading", 1303: "failed", 1290: "turn"}
# The game's language codes, the table column of each and the page's language tag.
LANGUAGES = {
    "en": ("yingwen", "en"),
    "fy": ("fayu", "fr"),
    "dy": ("deyu", "de"),
    "ry": ("riyu", "ja"),
    "hy": ("hanyu", "ko"),
    "cn": ("zhongwen", "zh-Hans"),
    "ft": ("fanti", "zh-Hant"),
}
# The files the page fetches before the game starts.
GAME_FILES = ("shelftown.js", "shelftown.wasm", "shelftown.data")
ICON_ART = "ItemIcon/1035.png"  # the town's houses
DEFAULT_COLOR = "#1d2733"


def page_texts(assets):
    table = json.loads((assets / "ConfigData" / "gameconfig1.json").read_text(encoding="utf-8"))
    rows = {row["id"]: row for row in table["languages"]}
    texts = {}
    for code, (column, tag) in LANGUAGES.items():
        entry = {"tag": tag}
        for text_id, name in TEXT_IDS.items():
            if text_id not in rows or not rows[text_id].get(column):
                sys.exit(f"page.py: the language table has no text {text_id} in {column}")
            entry[name] = rows[text_id][column]
        texts[code] = entry
    return texts


def page_color(settings):
    color = json.loads(Path(settings).read_text(encoding="utf-8")).get("page_color", DEFAULT_COLOR)
    if not re.fullmatch(r"#[0-9a-fA-F]{6}", color):
        sys.exit(f"page.py: page_color {color!r} in {settings} is not #RRGGBB")
    return color


def make_icons(assets, out, color):
    from PIL import Image, ImageDraw

    art = Image.open(assets / ICON_ART).convert("RGBA")
    red, green, blue = (int(color[i : i + 2], 16) for i in (1, 3, 5))
    (out / "icons").mkdir(exist_ok=True)
    for size in (192, 512):
        icon = Image.new("RGBA", (size, size), (red, green, blue, 255))
        # A light disc behind the houses, inside the safe zone of masked (round) icons, drawn
        # four times larger and scaled down for a smooth edge.
        big = size * 4
        disc = Image.new("RGBA", (big, big), (0, 0, 0, 0))
        margin = round(big * 0.1)
        ImageDraw.Draw(disc).ellipse((margin, margin, big - margin, big - margin), fill=(255, 247, 232, 255))
        icon.alpha_composite(disc.resize((size, size), Image.LANCZOS))
        side = round(size * 0.64)
        picture = art.resize((side, side), Image.LANCZOS)
        icon.alpha_composite(picture, ((size - side) // 2, (size - side) // 2 + round(size * 0.02)))
        icon.convert("RGB").save(out / "icons" / f"icon-{size}.png", optimize=True)


def compress(file, cache):
    """FILE.gz and FILE.br, from the cache when this content was compressed before."""
    digest = hashlib.sha256(file.read_bytes()).hexdigest()
    for suffix in (".gz", ".br"):
        kept = cache / (digest + suffix)
        if not kept.exists():
            tmp = kept.with_suffix(suffix + ".tmp")
            if suffix == ".gz":
                with open(file, "rb") as source, gzip.GzipFile(tmp, "wb", compresslevel=9, mtime=0) as packed:
                    shutil.copyfileobj(source, packed)
            else:
                subprocess.run(["brotli", "-q", "11", "-f", "-o", str(tmp), str(file)], check=True)
            tmp.replace(kept)
        shutil.copyfile(kept, str(file) + suffix)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin", type=Path)
    parser.add_argument("--web", type=Path, required=True)
    parser.add_argument("--assets", type=Path, required=True)
    parser.add_argument("--settings", required=True)
    parser.add_argument("--cache", type=Path)
    args = parser.parse_args()
    out = args.bin
    cache = args.cache or out / ".compressed"
    cache.mkdir(parents=True, exist_ok=True)

    color = page_color(args.settings)
    make_icons(args.assets, out, color)
    shutil.copyfile(args.web / "host.js", out / "host.js")
    manifest = {
        "name": "Shelf Town",
        "short_name": "Shelf Town",
        "start_url": "./index.html",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "portrait",
        "background_color": color,
        "theme_color": color,
        "icons": [
            {"src": "icons/icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any maskable"},
            {"src": "icons/icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any maskable"},
        ],
    }
    (out / "manifest.webmanifest").write_text(json.dumps(manifest, indent=2) + "\n", encoding="utf-8")

    late = sorted(p.relative_to(out).as_posix() for p in (out / "late").rglob("*") if p.is_file() and p.suffix not in (".gz", ".br"))
    # In parallel: Brotli runs as its own process, and zlib lets go of Python's lock while it works.
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, len(os.sched_getaffinity(0)))) as pool:
        for done in [pool.submit(compress, out / name, cache) for name in list(GAME_FILES) + late]:
            done.result()

    # The version: everything the page and the game are made of.
    version = hashlib.sha256()
    for name in list(GAME_FILES) + ["host.js"] + late:
        version.update(name.encode() + b"\0" + hashlib.sha256((out / name).read_bytes()).digest())
    for source in ("index.html", "sw.js"):
        version.update((args.web / source).read_bytes())
    version.update(json.dumps([color, page_texts(args.assets)], sort_keys=True).encode())
    version = version.hexdigest()[:16]

    page = {
        "version": version,
        "files": {name: (out / name).stat().st_size for name in GAME_FILES},
        "texts": page_texts(args.assets),
    }
    html = (args.web / "index.html").read_text(encoding="utf-8")
    # The table goes inside a <script>: no "</" may close it early.
    html = html.replace("@PAGE@", json.dumps(page, ensure_ascii=False).replace("</", "<\\/")).replace("@BAND@", color)
    html = html.replace("@VERSION@", version)
    (out / "index.html").write_text(html, encoding="utf-8")

    shell = ["index.html", f"host.js?v={version}", "manifest.webmanifest", "icons/icon-192.png", "icons/icon-512.png"]
    files = ["index.html", "host.js", "manifest.webmanifest", "icons/icon-192.png", "icons/icon-512.png"]
    files += list(GAME_FILES) + late
    worker = (args.web / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("@VERSION@", version).replace("@SHELL@", json.dumps(shell)).replace("@FILES@", json.dumps(files))
    (out / "sw.js").write_text(worker, encoding="utf-8")
    print(f"page ready: version {version}, {len(files)} files kept for offline play")


if __name__ == "__main__":
    main()
