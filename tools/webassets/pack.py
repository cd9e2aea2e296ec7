#!/usr/bin/python3
"""Packs the baked resource tree for the browser build.

    tools/webassets/pack.py SRC_ASSETS OUT_DIR [options]

writes
    OUT_DIR/preload/   the tree the page downloads before the first frame (the data package)
    OUT_DIR/late/      files fetched after the first frame, served beside index.html
    OUT_DIR/sizes.json the size table that is also printed (raw and gzip -9 per folder)

What changes on the way:
  * the CJK and the colour emoji fonts are cut down to the glyphs the shipped texts use, plus
    what the game composes at run time (ASCII, digits, punctuation); the full fonts go to late/
    and are listed in preload/late.json, so the engine can swap them in once fetched (the CJK
    font after the first frame, the emoji font when a text first needs a glyph it lacks);
  * WAV clips become Ogg Vorbis where that is smaller than the compressed WAV (the loader finds
    "Music/bgm" as .wav or .ogg);
  * PNGs are recompressed losslessly, and colour-quantised where the quantised picture stays
    within a small per-pixel tolerance of the original (checked on every picture);
  * everything else is copied unchanged.

Needs Debian's python3-fonttools, python3-pil, optipng, pngquant and vorbis-tools
(scripts/deps.sh installs them). Results of the slow steps are cached by content in
OUT_DIR/cache/, so packing an unchanged tree again takes seconds.
"""

import argparse
import concurrent.futures
import hashlib
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent

# Fonts that are cut down for the preload and fetched whole later. The Latin UI fonts stay whole:
# they are small and draw every name a player can type.
LATE_FONTS = ("fonts/wqy-microhei.ttc", "fonts/NotoColorEmoji.ttf")
# Late fonts fetched only when a text first asks for a glyph their copy lacks, not after every
# start: the whole colour emoji font is large and draws only emoji players type or receive.
ON_NEED_FONTS = ("fonts/NotoColorEmoji.ttf",)

# What the game composes at run time besides its texts: numbers, times, counters, separators.
RUNTIME_RANGES = (
    (0x0020, 0x007E),  # ASCII
    (0x00A0, 0x00FF),  # Latin-1 punctuation and letters
    (0x2010, 0x2027),  # dashes, quotes, bullets, ellipsis
    (0x2030, 0x203A),  # per mille, primes, angle quotes
    (0x2190, 0x2193),  # arrows
    (0x2212, 0x2212),  # minus
    (0x3000, 0x303F),  # CJK punctuation
    (0x30FB, 0x30FC),  # katakana middle dot, long vowel mark
    (0xFF01, 0xFF5E),  # full-width ASCII
)

# Per-pixel tolerance of a quantised picture, in 8-bit levels of alpha-premultiplied colour:
# 99.9 % of the channel values within PNG_P999, none further off than PNG_MAX.
PNG_P999 = 8
PNG_MAX = 40

CACHE_VERSION = "2"


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def need_tool(name):
    if shutil.which(name) is None:
        sys.exit(f"pack.py: '{name}' is missing (scripts/deps.sh installs it)")


# --- texts ------------------------------------------------------------------------------------

def json_strings(value, out):
    if isinstance(value, str):
        out.append(value)
    elif isinstance(value, dict):
        for k, v in value.items():
            out.append(k)
            json_strings(v, out)
    elif isinstance(value, list):
        for v in value:
            json_strings(v, out)


STRING_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def used_code_points(src, source_dirs):
    """Every code point of every string in the tree's JSON files (the language tables, the
    templates, the configuration) and of the string literals in the game's sources."""
    points = set()
    for path in sorted(src.rglob("*.json")):
        try:
            data = json.loads(path.read_text(encoding="utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError) as e:
            log(f"pack.py: {path.relative_to(src)} is not JSON ({e}); its texts are left out")
            continue
        strings = []
        json_strings(data, strings)
        for s in strings:
            points.update(ord(c) for c in s)
    for d in source_dirs:
        for path in sorted(Path(d).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for m in STRING_LITERAL.finditer(text):
                points.update(ord(c) for c in m.group(1) if ord(c) > 0x7F)
    for lo, hi in RUNTIME_RANGES:
        points.update(range(lo, hi + 1))
    points.discard(0xFFFD)
    return points


# --- fonts ------------------------------------------------------------------------------------

def subset_font(src_file, dst_file, points):
    """Writes the font (face 0 of a collection) with only the glyphs of `points` it has, and
    returns how many of them it has."""
    from fontTools import subset
    from fontTools.ttLib import TTCollection, TTFont

    is_collection = src_file.read_bytes()[:4] == b"ttcf"
    font = TTFont(str(src_file), fontNumber=0, lazy=False) if is_collection else TTFont(str(src_file))
    cmap = font.getBestCmap() or {}
    wanted = sorted(p for p in points if p in cmap)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    options.recalc_bounds = False  # keep the font's own ascent and line metrics
    options.drop_tables = list(options.drop_tables) + ["FFTM"]  # a font editor's timestamps
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=wanted)
    subsetter.subset(font)
    dst_file.parent.mkdir(parents=True, exist_ok=True)
    if is_collection:
        collection = TTCollection()
        collection.fonts = [font]
        collection.save(str(dst_file))
    else:
        font.save(str(dst_file))
    return len(wanted)


# --- pictures ---------------------------------------------------------------------------------

def premultiplied_error(a_bytes, b_bytes):
    """(99.9th percentile, maximum) of the per-channel difference of two pictures, in levels of
    alpha-premultiplied 8-bit colour; None when the sizes differ."""
    from PIL import Image, ImageChops

    a = Image.open(io.BytesIO(a_bytes)).convert("RGBA")
    b = Image.open(io.BytesIO(b_bytes)).convert("RGBA")
    if a.size != b.size:
        return None

    def premultiplied(im):
        *rgb, alpha = im.split()
        return [ImageChops.multiply(c, alpha) for c in rgb] + [alpha]

    hist = [0] * 256
    for ca, cb in zip(premultiplied(a), premultiplied(b)):
        for i, v in enumerate(ImageChops.difference(ca, cb).histogram()):
            hist[i] += v
    total = sum(hist)
    worst = max((i for i, v in enumerate(hist) if v), default=0)
    seen = 0
    p999 = 0
    for i, v in enumerate(hist):
        seen += v
        if seen >= 0.999 * total:
            p999 = i
            break
    return p999, worst


def run_quiet(args):
    # One thread per tool: the files themselves run in parallel.
    env = dict(os.environ, OMP_NUM_THREADS="1")
    return subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False, env=env)


def pack_png(data, quantize):
    """The smallest acceptable encoding of one PNG, and whether it was quantised."""
    with tempfile.TemporaryDirectory(prefix="webassets-") as tmp:
        src = Path(tmp) / "in.png"
        src.write_bytes(data)
        best = data
        quantised = False
        if quantize:
            q = Path(tmp) / "q.png"
            r = run_quiet(["pngquant", "--quality", "80-100", "--speed", "1", "--strip", "--force",
                           "--output", str(q), "--", str(src)])
            # pngquant exits 98/99 when the quality cannot be reached; the picture stays lossless.
            if r.returncode == 0 and q.exists():
                qdata = q.read_bytes()
                err = premultiplied_error(data, qdata)
                if err is not None and err[0] <= PNG_P999 and err[1] <= PNG_MAX and len(qdata) < len(best):
                    best = qdata
                    quantised = True
        out = Path(tmp) / "o.png"
        out.write_bytes(best)
        r = run_quiet(["optipng", "-quiet", "-o1", "-strip", "all", "--", str(out)])
        if r.returncode == 0:
            odata = out.read_bytes()
            if len(odata) < len(best):
                best = odata
        return best, quantised


# --- sounds -----------------------------------------------------------------------------------

def gzip_size(data):
    c = zlib.compressobj(9, zlib.DEFLATED, 31)
    return len(c.compress(data) + c.flush())


def pack_wav(data, quality):
    """Ogg Vorbis bytes when they are smaller than the WAV compressed, else None."""
    with tempfile.TemporaryDirectory(prefix="webassets-") as tmp:
        src = Path(tmp) / "in.wav"
        dst = Path(tmp) / "out.ogg"
        src.write_bytes(data)
        r = run_quiet(["oggenc", "--quiet", "--quality", str(quality), "--output", str(dst), str(src)])
        if r.returncode != 0 or not dst.exists():
            return None
        ogg = dst.read_bytes()
        return ogg if len(ogg) < gzip_size(data) else None


# --- the cache --------------------------------------------------------------------------------

class Cache:
    def __init__(self, folder):
        self.folder = folder
        folder.mkdir(parents=True, exist_ok=True)

    def key(self, *parts):
        h = hashlib.sha256(CACHE_VERSION.encode())
        for p in parts:
            h.update(b"\0")
            h.update(p if isinstance(p, bytes) else str(p).encode())
        return h.hexdigest()

    def get(self, key):
        f = self.folder / key[:2] / key
        return f.read_bytes() if f.exists() else None

    def put(self, key, data):
        f = self.folder / key[:2] / key
        f.parent.mkdir(parents=True, exist_ok=True)
        tmp = f.with_suffix(".tmp")
        tmp.write_bytes(data)
        os.replace(tmp, f)


class Output:
    """A folder written file by file: a file whose bytes did not change is left alone (its time
    too, so the web build does not package an unchanged tree again), and files not written in
    this run are removed at the end."""

    def __init__(self, folder):
        self.folder = folder
        self.written = set()
        folder.mkdir(parents=True, exist_ok=True)

    def put(self, rel, data):
        f = self.folder / rel
        self.written.add(f)
        if f.is_file() and f.stat().st_size == len(data) and f.read_bytes() == data:
            return
        f.parent.mkdir(parents=True, exist_ok=True)
        f.write_bytes(data)

    def finish(self):
        for f in sorted(self.folder.rglob("*"), reverse=True):
            if f.is_file() and f not in self.written:
                f.unlink()
            elif f.is_dir() and not any(f.iterdir()):
                f.rmdir()


# Cached results start with one byte telling what they are.
def png_job(args):
    data, quantize = args
    best, quantised = pack_png(data, quantize)
    return (b"Q" if quantised else b"L") + best


def wav_job(args):
    data, quality = args
    ogg = pack_wav(data, quality)
    return b"O" + ogg if ogg is not None else b"W"


# --- sizes ------------------------------------------------------------------------------------

def folder_sizes(root):
    """{top-level folder: (files, raw bytes, gzip -9 bytes)}. Each folder is compressed as one
    stream of its files in path order, as the data package holds them side by side."""
    groups = {}
    for path in sorted(p for p in root.rglob("*") if p.is_file()):
        rel = path.relative_to(root)
        top = rel.parts[0] if len(rel.parts) > 1 else "."
        groups.setdefault(top, []).append(path)
    sizes = {}
    for top, files in sorted(groups.items()):
        c = zlib.compressobj(9, zlib.DEFLATED, 31)
        raw = 0
        packed = 0
        for f in files:
            data = f.read_bytes()
            raw += len(data)
            packed += len(c.compress(data))
        packed += len(c.flush())
        sizes[top] = (len(files), raw, packed)
    return sizes


def size_table(src_sizes, parts):
    """The printed table and the totals {part: [raw, gzip]}."""
    columns = {"source": src_sizes, **parts}
    folders = sorted(set().union(*(set(c) for c in columns.values())))
    totals = {name: [0, 0] for name in columns}
    head = f"{'folder':<14}" + "".join(f"{name + ' MB':>12}{'gzip':>9}" for name in columns)
    lines = [head]
    for folder in folders:
        row = f"{folder:<14}"
        for name, sizes in columns.items():
            if folder in sizes:
                _, raw, gz = sizes[folder]
                totals[name][0] += raw
                totals[name][1] += gz
                row += f"{raw / 1e6:>12.2f}{gz / 1e6:>9.2f}"
            else:
                row += " " * 21
        lines.append(row.rstrip())
    lines.append(f"{'total':<14}" + "".join(f"{t[0] / 1e6:>12.2f}{t[1] / 1e6:>9.2f}" for t in totals.values()))
    return "\n".join(lines), totals


# --- the packing ------------------------------------------------------------------------------

def pack(src, out, jobs, quantize, ogg_quality, source_dirs):
    for tool in ("optipng", "oggenc") + (("pngquant",) if quantize else ()):
        need_tool(tool)
    if not (src / "fonts").is_dir():
        sys.exit(f"pack.py: {src} has no fonts/ folder; is it a baked resource tree?")
    preload = out / "preload"
    late = out / "late"
    preload_out = Output(preload)
    late_out = Output(late)
    cache = Cache(out / "cache")

    files = sorted(p.relative_to(src) for p in src.rglob("*") if p.is_file())
    pngs = [f for f in files if f.suffix.lower() == ".png"]
    wavs = [f for f in files if f.suffix.lower() == ".wav"]
    late_fonts = [Path(f) for f in LATE_FONTS if (src / f).is_file()]

    # Fonts: the subset into the preload, the whole font into late/.
    points = used_code_points(src, source_dirs)
    manifest = {"fonts": []}
    for rel in late_fonts:
        whole = (src / rel).read_bytes()
        key = cache.key("font", whole, sorted(points))
        cached = cache.get(key)
        if cached is None:
            try:
                with tempfile.TemporaryDirectory(prefix="webassets-") as tmp:
                    t = Path(tmp) / rel.name
                    count = subset_font(src / rel, t, points)
                    cached = t.read_bytes()
            except Exception as e:  # fontTools raises many kinds on a damaged font
                log(f"pack.py: {rel} could not be cut down ({type(e).__name__}: {e}); the whole font goes into the preload")
                preload_out.put(rel, whole)
                continue
            cache.put(key, cached)
            log(f"{rel}: {count} glyphs kept")
        preload_out.put(rel, cached)
        late_out.put(rel, whole)
        manifest["fonts"].append({"path": rel.as_posix(), "bytes": len(whole),
                                  "sha256": hashlib.sha256(whole).hexdigest(),
                                  "when": "need" if rel.as_posix() in ON_NEED_FONTS else "start"})

    # Pictures and sounds, in parallel, through the cache.
    def run(job, items, make_key, make_args):
        # Files with the same bytes (animation frames repeat) are done once.
        keys = {}
        todo = {}
        done = {}
        for rel in items:
            data = (src / rel).read_bytes()
            key = make_key(data)
            keys[rel] = key
            if key in done or key in todo:
                continue
            hit = cache.get(key)
            if hit is None:
                todo[key] = make_args(data)
            else:
                done[key] = hit
        if todo:
            log(f"{job.__name__}: {len(todo)} of {len(items)} files to do on {jobs} processes")
            with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
                for key, res in zip(todo, pool.map(job, todo.values(), chunksize=4)):
                    cache.put(key, res)
                    done[key] = res
        return {rel: done[key] for rel, key in keys.items()}

    png_results = run(png_job, pngs, lambda d: cache.key("png", d, quantize, PNG_P999, PNG_MAX),
                      lambda d: (d, quantize))
    wav_results = run(wav_job, wavs, lambda d: cache.key("wav", d, ogg_quality), lambda d: (d, ogg_quality))

    quantised = 0
    oggs = 0
    handled = set(late_fonts)
    for rel, res in png_results.items():
        quantised += res[:1] == b"Q"
        preload_out.put(rel, res[1:])
        handled.add(rel)
    for rel, res in wav_results.items():
        if res[:1] == b"O":
            preload_out.put(rel.with_suffix(".ogg"), res[1:])
            oggs += 1
        else:
            preload_out.put(rel, (src / rel).read_bytes())
        handled.add(rel)
    for rel in files:
        if rel not in handled:
            preload_out.put(rel, (src / rel).read_bytes())
    preload_out.put(Path("late.json"), (json.dumps(manifest, indent=1) + "\n").encode())
    preload_out.finish()
    late_out.finish()

    src_sizes = folder_sizes(src)
    parts = {"preload": folder_sizes(preload), "late": folder_sizes(late)}
    table, totals = size_table(src_sizes, parts)
    print(table)
    print(f"{len(pngs)} pictures ({quantised} quantised), {len(wavs)} sounds ({oggs} as Ogg Vorbis), "
          f"{len(manifest['fonts'])} fonts cut down ({len(points)} code points asked for)")
    report = {
        "source": {k: list(v) for k, v in src_sizes.items()},
        "preload": {k: list(v) for k, v in parts["preload"].items()},
        "late": {k: list(v) for k, v in parts["late"].items()},
        "totals": {k: {"raw": v[0], "gzip": v[1]} for k, v in totals.items()},
        "pictures": len(pngs), "quantised": quantised, "sounds": len(wavs), "ogg": oggs,
    }
    (out / "sizes.json").write_text(json.dumps(report, indent=1) + "\n", encoding="utf-8")
    return report


def main(argv=None):
    parser = argparse.ArgumentParser(description="Packs the baked resource tree for the browser build.")
    parser.add_argument("src", type=Path, help="the baked resource tree (e.g. build/release/assets)")
    parser.add_argument("out", type=Path, help="writes OUT/preload/, OUT/late/ and OUT/sizes.json")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1),
                        help="processes for pictures and sounds (default: up to 8)")
    parser.add_argument("--lossless", action="store_true", help="no colour quantisation of pictures")
    parser.add_argument("--ogg-quality", type=float, default=4.0, help="oggenc quality, -1 to 10 (default 4)")
    parser.add_argument("--texts", type=Path, action="append", default=None, metavar="DIR",
                        help="source folders whose string literals count as shipped texts "
                             "(default: the repository's game/ and engine/)")
    args = parser.parse_args(argv)
    src = args.src.resolve()
    out = args.out.resolve()
    if not src.is_dir():
        sys.exit(f"pack.py: {src} is not a folder")
    if out == src or src in out.parents:
        sys.exit("pack.py: OUT_DIR must lie outside the source tree")
    source_dirs = args.texts if args.texts is not None else [d for d in (REPO / "game", REPO / "engine") if d.is_dir()]
    pack(src, out, max(1, args.jobs), not args.lossless, args.ogg_quality, source_dirs)


if __name__ == "__main__":
    main()
