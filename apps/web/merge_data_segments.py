#!/usr/bin/env python3
"""Rewrites a WebAssembly module's data as one segment: merge_data_segments.py MODULE.

The link's optimiser cuts the module's data into hundreds of segments around
every run of zeros, each with its own offset and length; the page's memory is
new and zero-filled when the module starts, so one segment holding the zeros
between them sets the same bytes. The zeros compress to almost nothing, the
segment headers do not: about 1 KB less served. Neither the link nor wasm-opt
has a switch that keeps the data whole (the cutting is part of -O2 and above,
with the link's promise that the memory starts zero-filled).

Only a module without bulk memory (no data count) whose segments are all
active, in memory 0, at i32.const offsets, in order and apart is rewritten;
any other shape is left as it is, with a note on stderr. A module that cannot
be read is an error (exit status 1), and is left as it is too. The rewritten
module is read back and its data compared with the original's before it
replaces the file.
"""
import os
import sys

DATA_SECTION = 11
DATA_COUNT_SECTION = 12


class Malformed(Exception):
    """The bytes are not a WebAssembly module this script can read."""


class Unsupported(Exception):
    """A module of a shape this script leaves alone."""


def read_uleb(data, at):
    value = shift = 0
    while True:
        if at >= len(data):
            raise Malformed("a number runs past the end")
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def read_sleb(data, at):
    value = shift = 0
    while True:
        if at >= len(data):
            raise Malformed("a number runs past the end")
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            if byte & 0x40:
                value -= 1 << shift
            return value, at


def uleb(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def sleb(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        done = (value == 0 and not byte & 0x40) or (value == -1 and byte & 0x40)
        out.append(byte | (0 if done else 0x80))
        if done:
            return bytes(out)


def sections_of(module):
    """The module's (id, start, body start, end) quadruples, in order."""
    if module[:4] != b"\0asm" or len(module) < 8:
        raise Malformed("no WebAssembly header")
    sections = []
    at = 8
    while at < len(module):
        section = module[at]
        size, body_at = read_uleb(module, at + 1)
        end = body_at + size
        if end > len(module):
            raise Malformed(f"section {section} runs past the end")
        sections.append((section, at, body_at, end))
        at = end
    return sections


def segments_of(body):
    """The data section's (offset, bytes) pairs."""
    count, at = read_uleb(body, 0)
    segments = []
    for _ in range(count):
        flags, at = read_uleb(body, at)
        if flags != 0:
            raise Unsupported(f"a segment with flags {flags} (passive or in another memory)")
        if at >= len(body) or body[at] != 0x41:
            raise Unsupported("a segment whose offset is not an i32.const")
        offset, at = read_sleb(body, at + 1)
        if at >= len(body) or body[at] != 0x0B:
            raise Unsupported("a segment whose offset is more than one constant")
        length, at = read_uleb(body, at + 1)
        if at + length > len(body):
            raise Malformed("a segment runs past its section")
        segments.append((offset, bytes(body[at:at + length])))
        at += length
    if at != len(body):
        raise Malformed("bytes after the last segment")
    return segments


def memory_image(segments):
    """(start, bytes) the segments set, zeros between them; Unsupported when they overlap or go back."""
    start = segments[0][0]
    if start < 0:
        raise Unsupported("a negative offset")
    memory = bytearray()
    for offset, data in segments:
        if offset < start + len(memory):
            raise Unsupported("segments out of order or overlapping")
        memory += bytes(offset - start - len(memory))
        memory += data
    return start, bytes(memory)


def one_segment(start, memory):
    return uleb(1) + b"\x00\x41" + sleb(start) + b"\x0b" + uleb(len(memory)) + memory


def merged_module(module):
    """The module with its data in one segment, or None when it already has at most one."""
    sections = sections_of(module)
    if any(section == DATA_COUNT_SECTION for section, _, _, _ in sections):
        raise Unsupported("a data count (bulk memory)")
    data = [s for s in sections if s[0] == DATA_SECTION]
    if len(data) != 1:
        return None
    _, at, body_at, end = data[0]
    segments = segments_of(module[body_at:end])
    if len(segments) < 2:
        return None
    start, memory = memory_image(segments)
    body = one_segment(start, memory)
    out = module[:at] + bytes([DATA_SECTION]) + uleb(len(body)) + body + module[end:]
    # Read back: every other section as it was, the data the same bytes at the same place.
    again = sections_of(out)
    if [s[0] for s in again] != [s[0] for s in sections]:
        raise Malformed("the rewritten module's sections differ")
    _, _, new_body_at, new_end = next(s for s in again if s[0] == DATA_SECTION)
    if memory_image(segments_of(out[new_body_at:new_end])) != (start, memory):
        raise Malformed("the rewritten module's data differs")
    return out


def main(argv):
    if len(argv) != 2:
        print("usage: merge_data_segments.py MODULE", file=sys.stderr)
        return 2
    path = argv[1]
    try:
        with open(path, "rb") as f:
            module = f.read()
        out = merged_module(module)
    except OSError as e:
        print(f"merge-data-segments: {path}: {e.strerror}", file=sys.stderr)
        return 1
    except Malformed as e:
        print(f"merge-data-segments: {path}: cannot read the module ({e}); left as it is", file=sys.stderr)
        return 1
    except Unsupported as e:
        print(f"merge-data-segments: {path}: {e}; left as it is", file=sys.stderr)
        return 0
    if out is None:
        return 0
    # A whole new file, then renamed over the old one: never half a module.
    scratch = path + ".merging"
    with open(scratch, "wb") as f:
        f.write(out)
    os.replace(scratch, path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
