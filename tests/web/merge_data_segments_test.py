#!/usr/bin/env python3
"""The browser module's data merge (apps/web/merge_data_segments.py) on small
hand-made modules: what it rewrites must set the same bytes at the same place
and keep every other section as it was; what it does not understand it leaves
byte for byte as it was.

Run: python3 tests/web/merge_data_segments_test.py
"""
import os
import pathlib
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "apps" / "web" / "merge_data_segments.py"
sys.dont_write_bytecode = True  # nothing left beside the build script
sys.path.insert(0, str(SCRIPT.parent))
import merge_data_segments as merge  # noqa: E402

HEADER = b"\0asm\x01\x00\x00\x00"
MEMORY = bytes([5]) + merge.uleb(3) + b"\x01\x00\x02"  # one memory, 2 pages
CUSTOM = bytes([0]) + merge.uleb(5) + b"\x04name"  # an empty name section


def section(ident, body):
    return bytes([ident]) + merge.uleb(len(body)) + body


def active(offset, data, opcode=0x41):
    return b"\x00" + bytes([opcode]) + merge.sleb(offset) + b"\x0b" + merge.uleb(len(data)) + data


def data_section(*segments):
    return section(11, merge.uleb(len(segments)) + b"".join(segments))


def module(*sections):
    return HEADER + MEMORY + b"".join(sections) + CUSTOM


def image(wasm):
    """What the module's active segments write into a zeroed memory, as {address: byte}."""
    sections = merge.sections_of(wasm)
    _, _, body_at, end = next(s for s in sections if s[0] == 11)
    written = {}
    for offset, data in merge.segments_of(wasm[body_at:end]):
        for i, byte in enumerate(data):
            written[offset + i] = byte
    return {a: b for a, b in written.items() if b}


def run(wasm):
    """The script run on a file holding wasm: (exit status, the file afterwards)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.wasm")
        with open(path, "wb") as f:
            f.write(wasm)
        status = merge.main(["merge_data_segments.py", path])
        with open(path, "rb") as f:
            after = f.read()
        leftovers = sorted(set(os.listdir(folder)) - {"m.wasm"})
    return status, after, leftovers


class Rewritten(unittest.TestCase):
    CASES = {
        # name: the segments as (offset, bytes), in order
        "gaps of zeros between": [(1024, b"abc"), (1100, b"\x01\x02"), (5000, b"z" * 300)],
        "segments side by side": [(2048, b"\xff" * 7), (2055, b"\x10")],
        "an offset past 64 Ki (a longer number)": [(16, b"lo"), (70000, b"hi")],
        "a zero-length segment in between": [(64, b"a"), (80, b""), (96, b"b")],
    }

    def test_one_segment_writing_the_same_bytes(self):
        for name, segments in self.CASES.items():
            with self.subTest(name):
                before = module(data_section(*(active(o, d) for o, d in segments)))
                status, after, leftovers = run(before)
                self.assertEqual(status, 0)
                self.assertEqual(leftovers, [])
                self.assertEqual(image(after), image(before))
                kept = merge.sections_of(after)
                self.assertEqual([s[0] for s in kept], [5, 11, 0])
                _, _, body_at, end = kept[1]
                merged = merge.segments_of(after[body_at:end])
                self.assertEqual(len(merged), 1)
                last_offset, last_data = segments[-1]
                self.assertEqual(merged[0][0], segments[0][0])
                self.assertEqual(merged[0][0] + len(merged[0][1]), last_offset + len(last_data))
                self.assertTrue(after.startswith(HEADER + MEMORY))
                self.assertTrue(after.endswith(CUSTOM))


class LeftAsItWas(unittest.TestCase):
    CASES = {
        # name: (module, exit status)
        "one segment already": (module(data_section(active(1024, b"abc"))), 0),
        "no data": (module(), 0),
        "overlapping segments": (module(data_section(active(100, b"abcd"), active(102, b"xy"))), 0),
        "segments out of order": (module(data_section(active(200, b"a"), active(100, b"b"))), 0),
        "a passive segment": (module(data_section(active(100, b"a"), b"\x01" + merge.uleb(1) + b"p")), 0),
        "an offset read from a global": (module(data_section(active(100, b"a"), active(0, b"b", opcode=0x23))), 0),
        "a data count (bulk memory)": (module(section(12, merge.uleb(2)),
                                              data_section(active(100, b"a"), active(200, b"b"))), 0),
        "cut short inside the data": (module(data_section(active(100, b"a"), active(200, b"bbbb")))[:-12], 1),
        "a segment longer than its section": (module(section(11, merge.uleb(2) + active(100, b"a") +
                                                             b"\x00\x41\x10\x0b\x7f")), 1),
        "not a module at all": (b"#!/bin/sh\necho not wasm\n", 1),
    }

    def test_unchanged_with_its_status(self):
        for name, (before, expected_status) in self.CASES.items():
            with self.subTest(name):
                status, after, leftovers = run(before)
                self.assertEqual(status, expected_status)
                self.assertEqual(after, before)
                self.assertEqual(leftovers, [])


if __name__ == "__main__":
    unittest.main()
