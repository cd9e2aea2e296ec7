#!/usr/bin/python3
"""The web asset packer on a small tree: what lands in preload/ and late/, which glyphs the cut-down
fonts keep, how far packed pictures may stray, when a sound becomes Ogg Vorbis, and what it refuses."""

import hashlib
import io
import json
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import wave
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(REPO / "tools/webassets"))
import pack  # noqa: E402

from fontTools.ttLib import TTFont  # noqa: E402
from PIL import Image  # noqa: E402

SYSTEM_FONTS = {
    "fonts/NotoSans-Regular.ttf": "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "fonts/wqy-microhei.ttc": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "fonts/NotoColorEmoji.ttf": "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
}


def png_bytes(image):
    out = io.BytesIO()
    image.save(out, "PNG")
    return out.getvalue()


def write_wav(path, samples, rate=22050):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", s) for s in samples))


class PackedTreeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="shelftown_webassets_"))
        src = cls.src = cls.tmp / "assets"
        for rel, system in SYSTEM_FONTS.items():
            (src / rel).parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(system, src / rel)
        (src / "ConfigData").mkdir()
        (src / "ConfigData/texts.json").write_text(
            json.dumps({"rows": [{"zh": "关卡完成", "en": "Level done 🔧"}]}, ensure_ascii=False), encoding="utf-8")
        code = cls.tmp / "code"
        code.mkdir()
        (code / "Shown.cpp").write_text('Log::Error("载入{}", name); // 龍 only in a comment\n', encoding="utf-8")

        (src / "UIIcon").mkdir()
        flat = Image.new("RGBA", (96, 96), (0, 0, 0, 0))
        for y in range(20, 76):
            for x in range(20, 76):
                flat.putpixel((x, y), (230, 120 + (x // 8) * 4, 40, 255))
        (src / "UIIcon/flat.png").write_bytes(png_bytes(flat))
        rng = random.Random(7)
        noise = Image.new("RGBA", (64, 64))
        noise.putdata([tuple(rng.randrange(256) for _ in range(4)) for _ in range(64 * 64)])
        (src / "UIIcon/noise.png").write_bytes(png_bytes(noise))

        (src / "Music").mkdir()
        # A rising tone with a little noise, like the baked music: deflate gets little out of it.
        tone = [int(8000 * math.sin(2 * math.pi * (220 + i / 100) * i / 22050) + rng.randrange(-300, 300))
                for i in range(22050)]
        write_wav(src / "Music/tone.wav", tone)
        write_wav(src / "Music/tick.wav", [0] * 64)
        (src / "README.md").write_text("tree\n", encoding="utf-8")

        cls.out = cls.tmp / "web"
        run = subprocess.run([sys.executable, str(REPO / "tools/webassets/pack.py"), str(src), str(cls.out),
                              "--jobs", "2", "--texts", str(code)], capture_output=True, text=True)
        if run.returncode != 0:
            raise AssertionError(f"pack.py failed:\n{run.stdout}\n{run.stderr}")
        cls.stdout = run.stdout

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_layout_preload_late_and_manifest(self):
        preload = self.out / "preload"
        late = self.out / "late"
        files = sorted(p.relative_to(preload).as_posix() for p in preload.rglob("*") if p.is_file())
        self.assertEqual(files, ["ConfigData/texts.json", "Music/tick.wav", "Music/tone.ogg", "README.md",
                                 "UIIcon/flat.png", "UIIcon/noise.png", "fonts/NotoColorEmoji.ttf",
                                 "fonts/NotoSans-Regular.ttf", "fonts/wqy-microhei.ttc", "late.json"])
        manifest = json.loads((preload / "late.json").read_text(encoding="utf-8"))
        self.assertEqual([(f["path"], f["when"]) for f in manifest["fonts"]],
                         [("fonts/wqy-microhei.ttc", "start"), ("fonts/NotoColorEmoji.ttf", "need")])
        for entry in manifest["fonts"]:
            whole = (self.src / entry["path"]).read_bytes()
            self.assertEqual((late / entry["path"]).read_bytes(), whole)
            self.assertEqual(entry["sha256"], hashlib.sha256(whole).hexdigest())
            self.assertLess((preload / entry["path"]).stat().st_size, len(whole) // 20)
        # The Latin font and plain files pass unchanged.
        for rel in ("fonts/NotoSans-Regular.ttf", "ConfigData/texts.json", "README.md"):
            self.assertEqual((preload / rel).read_bytes(), (self.src / rel).read_bytes(), rel)
        sizes = json.loads((self.out / "sizes.json").read_text(encoding="utf-8"))
        self.assertGreater(sizes["totals"]["source"]["gzip"], sizes["totals"]["preload"]["gzip"])
        self.assertIn("total", self.stdout)

    def test_cut_down_fonts_keep_what_is_shown_and_nothing_else(self):
        cjk = TTFont(str(self.out / "preload/fonts/wqy-microhei.ttc"), fontNumber=0).getBestCmap()
        emoji = TTFont(str(self.out / "preload/fonts/NotoColorEmoji.ttf")).getBestCmap()
        whole_cjk = TTFont(str(self.src / "fonts/wqy-microhei.ttc"), fontNumber=0).getBestCmap()
        cases = [
            (cjk, "关卡完成", True),    # a language table
            (cjk, "载入", True),        # a string in the game's code
            (cjk, "0123456789:%/", True),  # composed at run time
            (cjk, "、。！", True),       # CJK punctuation
            (cjk, "龍", False),         # only in a comment
            (emoji, "🔧", True),
            (emoji, "🍎", False),
        ]
        for cmap, chars, kept in cases:
            for c in chars:
                if kept and cmap is cjk and ord(c) not in whole_cjk:
                    continue
                self.assertEqual(ord(c) in cmap, kept, f"{c} U+{ord(c):04X}")

    def test_pictures_stay_within_the_tolerance(self):
        for name, exact in (("flat.png", False), ("noise.png", True)):
            original = (self.src / "UIIcon" / name).read_bytes()
            packed = (self.out / "preload/UIIcon" / name).read_bytes()
            a = Image.open(io.BytesIO(original)).convert("RGBA")
            b = Image.open(io.BytesIO(packed)).convert("RGBA")
            self.assertEqual(a.size, b.size, name)
            if exact:
                # Noise cannot be quantised within the tolerance: recompressed, pixel for pixel.
                self.assertEqual(list(a.getdata()), list(b.getdata()), name)
            else:
                p999, worst = pack.premultiplied_error(original, packed)
                self.assertLessEqual(p999, pack.PNG_P999, name)
                self.assertLessEqual(worst, pack.PNG_MAX, name)
                self.assertLess(len(packed), len(original), name)

    def test_sound_becomes_ogg_only_when_smaller(self):
        ogg = (self.out / "preload/Music/tone.ogg").read_bytes()
        self.assertEqual(ogg[:4], b"OggS")
        self.assertLess(len(ogg), pack.gzip_size((self.src / "Music/tone.wav").read_bytes()))
        # A few samples of silence compress better as WAV and stay as they were.
        self.assertEqual((self.out / "preload/Music/tick.wav").read_bytes(), (self.src / "Music/tick.wav").read_bytes())

    def test_packing_again_touches_only_what_changed(self):
        # The same tree packed again: the other tests of the class see the same files afterwards.
        kept = self.out / "preload/UIIcon/flat.png"
        os.utime(kept, (1_000_000_000, 1_000_000_000))
        stale = self.out / "preload/UIIcon/removed.png"
        stale.write_bytes(b"from an older tree")
        run = subprocess.run([sys.executable, str(REPO / "tools/webassets/pack.py"), str(self.src), str(self.out),
                              "--jobs", "2", "--texts", str(self.tmp / "code")], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(kept.stat().st_mtime, 1_000_000_000)
        self.assertFalse(stale.exists())


class RefusalTest(unittest.TestCase):
    def test_bad_folders_are_refused_with_a_message(self):
        with tempfile.TemporaryDirectory(prefix="shelftown_webassets_") as tmp:
            tree = Path(tmp) / "assets"
            (tree / "UIIcon").mkdir(parents=True)
            cases = [
                ([str(Path(tmp) / "missing"), str(Path(tmp) / "o1")], "is not a folder"),
                ([str(tree), str(Path(tmp) / "o2")], "no fonts/ folder"),
                ([str(tree), str(tree / "web")], "outside the source tree"),
            ]
            for args, message in cases:
                run = subprocess.run([sys.executable, str(REPO / "tools/webassets/pack.py"), *args],
                                     capture_output=True, text=True)
                self.assertNotEqual(run.returncode, 0, args)
                self.assertIn(message, run.stderr, args)
            self.assertFalse((tree / "web").exists())

    def test_damaged_font_ships_whole_and_is_not_fetched_later(self):
        with tempfile.TemporaryDirectory(prefix="shelftown_webassets_") as tmp:
            tree = Path(tmp) / "assets"
            (tree / "fonts").mkdir(parents=True)
            broken = Path(SYSTEM_FONTS["fonts/wqy-microhei.ttc"]).read_bytes()[:5000]
            (tree / "fonts/wqy-microhei.ttc").write_bytes(broken)
            out = Path(tmp) / "web"
            run = subprocess.run([sys.executable, str(REPO / "tools/webassets/pack.py"), str(tree), str(out),
                                  "--texts", str(tree)], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertIn("fonts/wqy-microhei.ttc could not be cut down", run.stderr)
            self.assertEqual((out / "preload/fonts/wqy-microhei.ttc").read_bytes(), broken)
            self.assertEqual(json.loads((out / "preload/late.json").read_text(encoding="utf-8")), {"fonts": []})
            self.assertFalse(any((out / "late").iterdir()))


if __name__ == "__main__":
    unittest.main(verbosity=2)
