#!/usr/bin/env bash
# Renders the README's pictures of the sample sequence into docs/images/: one
# small PNG frame from each stage, drawn by titlegen itself with a fixed seed,
# and a picture of the main window with the sample, taken on a virtual X
# screen (xvfb-run, xdotool and imagemagick; skipped without them).
# Usage: tools/make_readme_pictures.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
titlegen=${1:-build}/titlegen
out=docs/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The built-in sample at a given size, as a project file.
sample_at() {  # WIDTH HEIGHT USED
"$titlegen" info --json | python3 -c '
import json, sys
from xml.sax.saxutils import escape
d = json.load(sys.stdin)["project"]
d.update(width=sys.argv[2], height=sys.argv[3], heightUsed=sys.argv[4], screen="7",
         destination=sys.argv[1])
tags = [("Distributor", "distributor"), ("DistributorInfo", "distributorInfo"),
        ("FilmCompany", "filmCompany"), ("FilmCompanyInc", "filmCompanyInc"), ("Intro", "intro"),
        ("Title", "title"), ("Crawl", "crawl"), ("Screen", "screen"),
        ("StarfieldAuto", "starfieldAuto"), ("ScreenWidth", "width"), ("ScreenHeight", "height"),
        ("ScreenHeightUsed", "heightUsed"), ("FrameRate", "frameRate"),
        ("FrameRateFps", "frameRateFps"), ("Destination", "destination"), ("Starfield", "starfield")]
lines = ["<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<Orvanta>"]
lines += ["  <%s>%s</%s>" % (t, escape(str(d[k])), t) for t, k in tags] + ["</Orvanta>"]
sys.stdout.write("\r".join(lines) + "\r")
' "$work" "$@"
}
sample_at 640 272 272 > "$work/sample.orvt"

mkdir -p "$out"
for shot in distributor:150 film-company:330 intro:580 title:760 crawl:1500; do
  name=${shot%%:*}
  frame=${shot##*:}
  "$titlegen" render "$work/sample.orvt" --format png --frames "$frame-$frame" --seed 7 --quiet
  mv "$work/$(printf 'Frame%010d.png' "$frame")" "$out/$name.png"
done

# The main window on a 1920 x 1080 screen, with what it remembers kept apart.
window_shot() {
  export XDG_CONFIG_HOME="$work/config"
  "$titlegen" "$work/window/sample.orvt" &
  local pid=$! id= i
  for i in $(seq 100); do
    id=$(xdotool search --onlyvisible --name '^titlegen$' 2> /dev/null | head -1) || true
    [ -n "$id" ] && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$id" && xdotool key Return
  sleep 3  # the first preview's fine pass
  id=$(xdotool search --onlyvisible --name ' — titlegen$' | head -1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/window.png"
  kill "$pid"
}
if command -v xvfb-run > /dev/null && command -v xdotool > /dev/null && command -v import > /dev/null; then
  mkdir -p "$work/window"
  sample_at 1920 1080 817 > "$work/window/sample.orvt"
  export titlegen work
  xvfb-run -a -s "-screen 0 1920x1080x24" bash -c "$(declare -f window_shot); window_shot"
  convert "$work/window.png" -resize 1280x "$out/window.png"
fi
ls -l "$out"
