#!/usr/bin/env bash
# The desktop program end to end on a virtual X display, driven by keys as a
# user would: open a project named on the command line, accept the start-up
# notice, type, save, undo, save again, look at the picture, float it and
# dock it back, play it, scrub to the crawl and compare the picture with the
# rendered frame, quit.
# Usage: desktop_e2e.sh TITLEGEN_BINARY   (run under xvfb-run; exits 77 to
# be skipped when xdotool or a display is missing)
set -euo pipefail
titlegen=$1
command -v xdotool > /dev/null && [ -n "${DISPLAY:-}" ] || exit 77

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# What the window remembers goes to the scratch folder, not the user's.
export XDG_CONFIG_HOME="$work/config"

project() {  # the project file with the distributor text $1
  printf '%s\r' '<?xml version="1.0" encoding="UTF-8"?>' '<Orvanta>' \
    "  <Distributor>$1</Distributor>" '  <DistributorInfo>Presents</DistributorInfo>' \
    '  <FilmCompany>HARBOUR</FilmCompany>' '  <FilmCompanyInc>Films</FilmCompanyInc>' \
    '  <Intro>A long time ago,' 'far from here</Intro>' '  <Title>Salt Roads</Title>' \
    '  <Crawl>First part.' '' 'Second part.</Crawl>' '  <Screen>0</Screen>' \
    '  <StarfieldAuto>1</StarfieldAuto>' '  <ScreenWidth>320</ScreenWidth>' \
    '  <ScreenHeight>136</ScreenHeight>' '  <ScreenHeightUsed>136</ScreenHeightUsed>' \
    '  <FrameRate>0</FrameRate>' '  <FrameRateFps>24</FrameRateFps>' \
    "  <Destination>$work/frames</Destination>" '  <Starfield></Starfield>' '</Orvanta>'
}

fail() {
  echo "desktop_e2e: $*" >&2
  exit 1
}

# The window whose whole title matches this pattern, waited for.
window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -1) || true
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  fail "no window \"$1\""
}

# Keys to a window: focus it first (there is no window manager to do it).
keys() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id"
  sleep 0.2
  xdotool key --delay 40 "$@"
  sleep 0.5
}

# Waits for the saved project to hold what is expected.
same() {
  for _ in $(seq 50); do
    cmp -s "$1" "$2" && return
    sleep 0.1
  done
  fail "$3: the saved project differs"
}

# Waits for the window to go away.
gone() {
  for _ in $(seq 50); do
    xdotool getwindowname "$1" > /dev/null 2>&1 || return 0
    xdotool search --onlyvisible --name "^Alert\$" 2> /dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  fail "a question stayed up"
}

project NORTHWIND > "$work/p.orvt"
project NORTHWIND > "$work/original.orvt"
project NORTHWINDS > "$work/typed.orvt"

# The frames the transport bar shows are logged (a test hook), and the random
# pictures are seeded as a render with the same seed draws them.
log="$work/transport.log"
seed=7
TITLEGEN_TRANSPORT_LOG="$log" "$titlegen" --seed "$seed" "$work/p.orvt" &
pid=$!

shown() {  # the last frame the transport bar showed; 0 before any
  local last
  last=$(tail -n 1 "$log" 2> /dev/null) || true
  echo "${last#frame }" | grep -x '[0-9]\+' || echo 0
}

notice=$(window titlegen)
keys "$notice" Return  # "Agree", the default button
# The project's file name, read after the notice, with the modified mark:
# start-up counts as a change.
control=$(window 'p\.orvt\* — titlegen')

# The distributor field has the focus with the cursor at its end.
keys "$control" S ctrl+s
same "$work/p.orvt" "$work/typed.orvt" "after typing"
[ "$(window 'p\.orvt — titlegen')" = "$control" ] || fail "the saved project keeps its mark"

keys "$control" ctrl+z
question=$(window Alert)  # undoing past the save asks first
keys "$question" Return    # "Undo", the default
gone "$question"
keys "$control" ctrl+s
same "$work/p.orvt" "$work/original.orvt" "after undoing"

# The intro by its label's mnemonic: its preview, the picture in the main
# window, shows the intro's blue.
keys "$control" alt+n
sleep 1
import -window "$control" "$work/preview.png"
blue=$(convert "$work/preview.png" -fx '(b > 0.4 && g > 0.6 * b && r < 0.5 * b) ? 1 : 0' \
  -format '%[fx:mean * w * h]' info:)
[ "${blue%.*}" -gt 100 ] || fail "the intro preview shows $blue intro-coloured pixels"

# The picture into a window of its own, as for a second screen, and back.
keys "$control" alt+w w
picture=$(window 'Picture — 320 × 136 at .*')
[ "$picture" != "$control" ] || fail "the picture did not leave the main window"
keys "$control" alt+w w
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Picture — ' 2> /dev/null | grep -qx "$picture" || break
  sleep 0.1
done
! xdotool search --onlyvisible --name '^Picture — ' 2> /dev/null | grep -qx "$picture" ||
  fail "the picture stayed in its own window"

# Playing: Ctrl+Space from the intro's text; two seconds on, the picture has
# changed (the intro's preview gave way to the sequence's black start).
eval "$(xdotool getwindowgeometry --shell "$control")"
import -window root "$work/before.png"
convert "$work/before.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/before.png"
read -r pw ph px py <<< "$(convert "$work/before.png" -colorspace gray -threshold 8% -negate \
  -morphology Erode Square:12 -trim -format '%w %h %X %Y' info: | tr -d '+')"
lit() {  # the bright pixels in the picture's area of a window screenshot
  convert "$1" -crop "${pw}x${ph}+${px}+${py}" +repage -colorspace gray -threshold 30% \
    -format '%[fx:mean * w * h]' info:
}
before=$(lit "$work/before.png")
[ "${before%.*}" -gt 100 ] || fail "the picture at ${px},${py} shows nothing before playing"
xdotool windowfocus --sync "$control"
sleep 0.2
from=$(shown)
xdotool key ctrl+space
pressed=$(date +%s.%N)
sleep 2
read -r now frame <<< "$(date +%s.%N) $(shown)"
import -window "$control" "$work/playing.png"
# The time shown runs with the clock, 24 frames a second, within 10 %: a
# loaded machine drops frames rather than slowing the time down.
awk -v a="$from" -v b="$frame" -v t0="$pressed" -v t1="$now" 'BEGIN {
  due = (t1 - t0) * 24; moved = b - a
  exit !(moved >= 0.9 * due && moved <= 1.1 * due) }' ||
  fail "the time shown moved from frame $from to $frame in $(awk -v t0="$pressed" -v t1="$now" \
    'BEGIN { printf "%.2f", t1 - t0 }') s at 24 fps"
convert "$work/before.png" "$work/playing.png" -compose difference -composite \
  -crop "${pw}x${ph}+${px}+${py}" -colorspace gray -threshold 10% \
  -format '%[fx:mean * w * h]' info: > "$work/changed"
[ "$(cut -d. -f1 < "$work/changed")" -gt 100 ] || fail "the picture did not change while playing"
# Home, with the focus out of the texts (a click on the picture): frame 0,
# which is black.
xdotool mousemove --window "$control" $((px + pw / 2)) $((py + ph / 2)) click 1
keys "$control" Home
sleep 1
import -window "$control" "$work/start.png"
[ "$(lit "$work/start.png" | cut -d. -f1)" -eq 0 ] || fail "Home does not show the black frame 0"

# View › 1:1 shows the picture pixel for pixel. The black frame 0 marks where
# it stands: the one black area of the window wider than text strokes.
keys "$control" ctrl+1
import -window root "$work/actual.png"
convert "$work/actual.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/actual.png"
read -r pw ph px py <<< "$(convert "$work/actual.png" -colorspace gray -threshold 3% -negate \
  -morphology Open Square:12 -trim -format '%w %h %X %Y' info: | tr -d '+')"
[ "$pw $ph" = "320 136" ] || fail "at 1:1 the picture shows as ${pw} x ${ph}"
# A click in the middle of the timeline's crawl part shows a crawl frame.
read -r cx0 cx1 cy <<< "$(convert "$work/actual.png" -fill white +opaque 'rgb(150,128,40)' \
  -fill black -opaque 'rgb(150,128,40)' -negate -trim \
  -format '%[fx:page.x] %[fx:page.x + w - 1] %[fx:page.y + h / 2]' info:)"
xdotool mousemove --window "$control" $(((cx0 + cx1) / 2)) "${cy%.*}" click 1
sleep 2
crawl=$(shown)
# The crawl moving up the screen: stage 19 of the timeline `info` prints.
read -r first count <<< "$("$titlegen" info "$work/p.orvt" | awk '$1 == 19 { print $3, $4 }')"
[ "$crawl" -ge "$first" ] && [ "$crawl" -lt $((first + count)) ] ||
  fail "the click on the crawl shows frame $crawl, not one of $first to $((first + count - 1))"
import -window root "$work/actual.png"
convert "$work/actual.png" -crop "${pw}x${ph}+$((X + px))+$((Y + py))" +repage "$work/crawl.png"
mkdir "$work/render"
"$titlegen" render "$work/p.orvt" --frames "$crawl-$crawl" --seed "$seed" --out "$work/render" -q ||
  fail "the render of frame $crawl failed"
rendered=$(printf '%s/render/Frame%010d.bmp' "$work" "$crawl")
differ=$(compare -metric AE "$work/crawl.png" "$rendered" null: 2>&1) || true
[ "$differ" = 0 ] || fail "the crawl frame $crawl shown differs from the rendered one in $differ pixels"

# A change, then quitting: the question, answered "Discard Changes".
keys "$control" alt+n x
keys "$control" ctrl+q
question=$(window Alert)
keys "$question" alt+d
gone "$question"
for _ in $(seq 50); do
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.1
done
wait "$pid" && status=0 || status=$?
pid=
[ "$status" -eq 0 ] || fail "titlegen exited with $status"
same "$work/p.orvt" "$work/original.orvt" "after quitting without saving"
echo "desktop_e2e: passed"
