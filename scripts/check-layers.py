#!/usr/bin/env python3
"""Fails when an #include points up the layers.

Each folder of src/ is one layer and may include only itself and the layers
below it; the rules model includes nothing of the runtime or the foundation.
Front-ends under apps/ sit on top and may include anything below them.
Run from anywhere: python3 scripts/check-layers.py [ROOT]   (ROOT: a checkout,
default the one holding this script)
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                    pathlib.Path(__file__).resolve().parent.parent).resolve()
# Bottom to top. A layer may include the ones before it.
LAYERS = ["platform", "foundation", "model", "board", "rules", "gameflow",
          "interface", "services", "content"]
# What a layer may never include, beyond the upward rule.
FORBIDDEN = {"model": {"platform", "foundation"}}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path: pathlib.Path):
    rel = path.relative_to(ROOT / "src")
    return rel.parts[0] if len(rel.parts) > 1 else None


def main() -> int:
    rank = {name: i for i, name in enumerate(LAYERS)}
    wrong = []
    for path in sorted((ROOT / "src").rglob("*")):
        if path.suffix not in {".hpp", ".cpp", ".h"}:
            continue
        own = layer_of(path)
        if own not in rank:
            wrong.append(f"{path.relative_to(ROOT)}: folder '{own}' is not a known layer")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1).split("/")[0]
            if target not in rank:
                continue  # a file of the same folder, or a library header
            if rank[target] > rank[own] or target in FORBIDDEN.get(own, set()):
                wrong.append(f"{path.relative_to(ROOT)}:{number}: {own} includes "
                             f"\"{match.group(1)}\" ({target} is not below {own})")
    for line in wrong:
        print(line)
    if wrong:
        print(f"check-layers: {len(wrong)} include(s) point the wrong way; "
              f"layers bottom to top: {' <- '.join(LAYERS)}", file=sys.stderr)
        return 1
    print("check-layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
