#!/usr/bin/env bash
# Renders the README's pictures of the sample sequence into docs/images/: one
# small PNG frame from each stage, drawn by titlegen itself with a fixed seed.
# Usage: tools/make_readme_pictures.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
titlegen=${1:-build}/titlegen
out=docs/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The built-in sample at 640 x 272, as a project file.
"$titlegen" info --json | python3 -c '
import json, sys
from xml.sax.saxutils import escape
d = json.load(sys.stdin)["project"]
d.update(width="640", height="272", heightUsed="272", screen="0", destination=sys.argv[1])
tags = [("Distributor", "distributor"), ("DistributorInfo", "distributorInfo"),
        ("FilmCompany", "filmCompany"), ("FilmCompanyInc", "filmCompanyInc"), ("Intro", "intro"),
        ("Title", "title"), ("Crawl", "crawl"), ("Screen", "screen"),
        ("StarfieldAuto", "starfieldAuto"), ("ScreenWidth", "width"), ("ScreenHeight", "height"),
        ("ScreenHeightUsed", "heightUsed"), ("FrameRate", "frameRate"),
        ("FrameRateFps", "frameRateFps"), ("Destination", "destination"), ("Starfield", "starfield")]
lines = ["<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<Orvanta>"]
lines += ["  <%s>%s</%s>" % (t, escape(str(d[k])), t) for t, k in tags] + ["</Orvanta>"]
sys.stdout.write("\r".join(lines) + "\r")
' "$work" > "$work/sample.orvt"

mkdir -p "$out"
for shot in distributor:150 film-company:330 intro:580 title:760 crawl:1500; do
  name=${shot%%:*}
  frame=${shot##*:}
  "$titlegen" render "$work/sample.orvt" --format png --frames "$frame-$frame" --seed 7 --quiet
  mv "$work/$(printf 'Frame%010d.png' "$frame")" "$out/$name.png"
done
ls -l "$out"
