#!/usr/bin/env python3
"""Finishes the browser build in place: the installable-app files and the offline cache.

  package-web.py [DIST]        (default dist/web)

1. Copies the app manifest and draws the icons into DIST.
2. Writes DIST/sw.js from apps/web/pwa/sw.template.js with the list of every
   file of the build and a hash of their contents, so a new build gets a new
   cache that replaces the old one.
3. Measures what a phone downloads: every file compressed with gzip -9 (and
   brotli when that python module is present), written to DIST/size.json, one
   line printed. Exits non-zero when the gzip total reaches the budget.
"""

import argparse
import gzip
import hashlib
import json
import shutil
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PWA = ROOT / "apps" / "web" / "pwa"
sys.path.insert(0, str(PWA))
import icons  # noqa: E402  (apps/web/pwa/icons.py)

# 1.5 MB in decimal megabytes: the stricter reading of the budget.
BUDGET_BYTES = 1_500_000

WORKER = "sw.js"
REPORT = "size.json"
# Written here, not part of what the page downloads or caches.
NOT_SHIPPED = {REPORT}

try:
    import brotli  # type: ignore
except ImportError:  # not in the standard library; gzip is the figure then
    brotli = None


def build_files(dist):
    """Every shipped file under dist as a sorted list of forward-slash paths."""
    files = []
    for path in sorted(dist.rglob("*")):
        if not path.is_file():
            continue
        rel = path.relative_to(dist).as_posix()
        if rel in NOT_SHIPPED or rel.startswith(".") or "/." in rel:
            continue
        files.append(rel)
    return files


def version_of(dist, files, template):
    digest = hashlib.sha256(template.encode())
    for rel in files:
        digest.update(rel.encode() + b"\0")
        digest.update(hashlib.sha256((dist / rel).read_bytes()).digest())
    return digest.hexdigest()[:16]


def write_worker(dist):
    template = (PWA / "sw.template.js").read_text()
    for marker in ("@VERSION@", "@FILES@"):
        if marker not in template:
            raise SystemExit(f"package-web: {marker} missing from sw.template.js")
    files = [f for f in build_files(dist) if f != WORKER]
    if "index.html" not in files:
        raise SystemExit(f"package-web: {dist} has no index.html; run the web build first")
    version = version_of(dist, files, template)
    text = template.replace("@VERSION@", version).replace("@FILES@", json.dumps(files, indent=2))
    (dist / WORKER).write_text(text)
    return version, files


def measure(dist):
    per_file = {}
    total = {"raw": 0, "gzip": 0}
    if brotli is not None:
        total["brotli"] = 0
    for rel in build_files(dist):
        data = (dist / rel).read_bytes()
        entry = {"raw": len(data), "gzip": len(gzip.compress(data, compresslevel=9, mtime=0))}
        if brotli is not None:
            entry["brotli"] = len(brotli.compress(data, quality=11))
        per_file[rel] = entry
        for key in total:
            total[key] += entry[key]
    return per_file, total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dist", nargs="?", default=str(ROOT / "dist" / "web"))
    args = parser.parse_args()
    dist = Path(args.dist)
    if not dist.is_dir():
        raise SystemExit(f"package-web: no folder {dist}")
    if not (dist / "index.html").is_file():
        raise SystemExit(f"package-web: {dist} has no index.html; run the web build first")

    shutil.copyfile(PWA / "manifest.webmanifest", dist / "manifest.webmanifest")
    icons.write_icons(dist / "icons")
    version, cached = write_worker(dist)

    per_file, total = measure(dist)
    report = {
        "version": version,
        "budgetBytes": BUDGET_BYTES,
        "withinBudget": total["gzip"] < BUDGET_BYTES,
        "total": total,
        "files": per_file,
    }
    (dist / REPORT).write_text(json.dumps(report, indent=2) + "\n")

    line = (f"web size: {total['gzip']} bytes gzip -9 ({total['gzip'] / 1e6:.3f} MB) of "
            f"{total['raw']} raw in {len(per_file)} files")
    if "brotli" in total:
        line += f", {total['brotli']} brotli"
    line += f"; budget {BUDGET_BYTES}; cache {version} ({len(cached)} files)"
    print(line)
    if not report["withinBudget"]:
        print(f"package-web: the page is over its budget of {BUDGET_BYTES} bytes", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
