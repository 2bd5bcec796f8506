#!/usr/bin/env python3
"""Finishes the browser build in place: the installable-app files and the offline cache.

  package-web.py [DIST]        (default dist/web)

1. Copies the app manifest, the screenshots it names (from docs/screenshots/)
   and draws the icons into DIST.
2. Writes DIST/sw.js from apps/web/pwa/sw.template.js with the list of every
   file of the build and a hash of their contents, so a new build gets a new
   cache that replaces the old one. The screenshots stay out of it: only an
   install dialog shows them, online.
3. Measures what a phone downloads: every file compressed with gzip -9 (and
   brotli when that python module is present), written to DIST/size.json, one
   line printed; the screenshots are listed apart, outside the total. Exits
   non-zero when the gzip total reaches the budget.
"""

import argparse
import gzip
import hashlib
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PWA = ROOT / "apps" / "web" / "pwa"
sys.path.insert(0, str(PWA))
import icons  # noqa: E402  (apps/web/pwa/icons.py)

# 400 KB in decimal kilobytes: the page once was 0.73 MB, half of it a whole
# font; a change that brings that back fails the build.
BUDGET_BYTES = 400_000

WORKER = "sw.js"
REPORT = "size.json"
# Written here, not part of what the page downloads or caches.
NOT_SHIPPED = {REPORT}
# Shown by the browser's install dialog only: neither cached nor counted.
INSTALL_ONLY = "screenshots/"
SCREENSHOTS = ROOT / "docs" / "screenshots"

try:
    import brotli  # type: ignore
except ImportError:  # not in the standard library; gzip is the figure then
    brotli = None


def build_files(dist, install_only=False):
    """Every shipped file under dist as a sorted list of forward-slash paths: the
    page's own, or with install_only the install dialog's."""
    files = []
    for path in sorted(dist.rglob("*")):
        if not path.is_file():
            continue
        rel = path.relative_to(dist).as_posix()
        if rel in NOT_SHIPPED or rel.startswith(".") or "/." in rel:
            continue
        if rel.startswith(INSTALL_ONLY) == install_only:
            files.append(rel)
    return files


def copy_manifest(dist):
    """The manifest and the screenshots it names, each the PNG size it claims."""
    manifest_text = (PWA / "manifest.webmanifest").read_text()
    manifest = json.loads(manifest_text)
    for shot in manifest.get("screenshots", []):
        rel = shot["src"]
        if not rel.startswith(INSTALL_ONLY):
            raise SystemExit(f"package-web: screenshot {rel} belongs under {INSTALL_ONLY}")
        source = SCREENSHOTS / Path(rel).name
        data = source.read_bytes()
        width, height = int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")
        if data[:8] != b"\x89PNG\r\n\x1a\n" or shot.get("sizes") != f"{width}x{height}":
            raise SystemExit(f"package-web: {source} is not the {shot.get('sizes')} PNG the manifest claims")
        (dist / rel).parent.mkdir(parents=True, exist_ok=True)
        (dist / rel).write_bytes(data)
    (dist / "manifest.webmanifest").write_text(manifest_text)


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


def measure(dist, files):
    per_file = {}
    total = {"raw": 0, "gzip": 0}
    if brotli is not None:
        total["brotli"] = 0
    for rel in files:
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

    copy_manifest(dist)
    icons.write_icons(dist / "icons")
    version, cached = write_worker(dist)

    per_file, total = measure(dist, build_files(dist))
    install_files, install_total = measure(dist, build_files(dist, install_only=True))
    report = {
        "version": version,
        "budgetBytes": BUDGET_BYTES,
        "withinBudget": total["gzip"] < BUDGET_BYTES,
        "total": total,
        "files": per_file,
        "installOnly": {"total": install_total, "files": install_files},
    }
    (dist / REPORT).write_text(json.dumps(report, indent=2) + "\n")

    line = (f"web size: {total['gzip']} bytes gzip -9 ({total['gzip'] / 1e6:.3f} MB) of "
            f"{total['raw']} raw in {len(per_file)} files")
    if "brotli" in total:
        line += f", {total['brotli']} brotli"
    line += f"; budget {BUDGET_BYTES}; cache {version} ({len(cached)} files)"
    line += f"; install screenshots {install_total['raw']} bytes apart"
    print(line)
    if not report["withinBudget"]:
        print(f"package-web: the page is over its budget of {BUDGET_BYTES} bytes", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
