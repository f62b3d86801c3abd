#!/usr/bin/env bash
# The main window on screens from 1280 x 720 to 3840 x 2160: on each virtual
# X screen (no window manager) the program starts with a project, and a
# screenshot shows the whole window and the whole picture inside the screen.
# Usage: window_screens_e2e.sh TITLEGEN_BINARY   (runs xvfb-run itself;
# exits 77 to be skipped when xvfb-run, xdotool or imagemagick is missing).
# With TITLEGEN_SHOTS set to a folder, the screenshots are kept there.
set -euo pipefail
titlegen=$1
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" > /dev/null || exit 77
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What the window remembers goes to the scratch folder: each screen is a
# first run.
export XDG_CONFIG_HOME="$work/config"

fail() {
  echo "window_screens_e2e: $*" >&2
  exit 1
}

printf '%s\r' '<?xml version="1.0" encoding="UTF-8"?>' '<Orvanta>' \
  '  <Distributor>NORTHWIND</Distributor>' '  <DistributorInfo>Presents</DistributorInfo>' \
  '  <FilmCompany>HARBOUR</FilmCompany>' '  <FilmCompanyInc>Films</FilmCompanyInc>' \
  '  <Intro>A long time ago,' 'far from here</Intro>' '  <Title>Salt Roads</Title>' \
  '  <Crawl>First part.' '' 'Second part.</Crawl>' '  <Screen>6</Screen>' \
  '  <StarfieldAuto>1</StarfieldAuto>' '  <ScreenWidth>1920</ScreenWidth>' \
  '  <ScreenHeight>1080</ScreenHeight>' '  <ScreenHeightUsed>817</ScreenHeightUsed>' \
  '  <FrameRate>0</FrameRate>' '  <FrameRateFps>24</FrameRateFps>' \
  "  <Destination>$work/frames</Destination>" '  <Starfield></Starfield>' '</Orvanta>' \
  > "$work/p.orvt"

# One screen: runs on the display xvfb-run made.
on_screen() {
  local width=$1 height=$2 shot=$3
  "$titlegen" "$work/p.orvt" &
  local pid=$!
  trap 'kill $pid 2> /dev/null || true' EXIT
  local id= notice= i
  for i in $(seq 100); do
    notice=$(xdotool search --onlyvisible --name '^titlegen$' 2> /dev/null | head -1) || true
    [ -n "$notice" ] && break
    sleep 0.1
  done
  [ -n "$notice" ] || { echo "no start-up notice"; return 1; }
  xdotool windowfocus --sync "$notice"
  xdotool key Return
  for i in $(seq 100); do
    id=$(xdotool search --onlyvisible --name '^p\.orvt.* — titlegen$' 2> /dev/null | head -1) || true
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "no main window"; return 1; }
  sleep 2  # the preview's fine pass
  import -window root "$shot"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  kill "$pid"
  echo "window $X $Y $WIDTH $HEIGHT"
}
export -f on_screen

for screen in 1280x720 1920x1080 3840x2160; do
  w=${screen%x*}
  h=${screen#*x}
  shot="$work/screen_$screen.png"
  out=$(xvfb-run -a -s "-screen 0 ${screen}x24" \
    bash -c "titlegen='$titlegen' work='$work'; $(declare -f on_screen); on_screen $w $h '$shot'") ||
    fail "$screen: $out"
  [ -n "${TITLEGEN_SHOTS:-}" ] && cp "$shot" "$TITLEGEN_SHOTS/"
  read -r _ x y ww wh <<< "$(grep '^window ' <<< "$out")"
  # The whole window inside the screen, and most of it used.
  { [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + ww)) -le "$w" ] && [ $((y + wh)) -le "$h" ]; } ||
    fail "$screen: the window at $x,$y is ${ww}x$wh"
  [ $((ww * 10)) -ge $((w * 8)) ] && [ $((wh * 10)) -ge $((h * 8)) ] ||
    fail "$screen: the window is only ${ww}x$wh"
  # The picture: the one large dark area of the window (text is thin and
  # goes with the erosion), and in it what the preview drew.
  convert "$shot" -crop "${ww}x${wh}+${x}+${y}" +repage "$work/window.png"
  read -r pw ph px py <<< "$(convert "$work/window.png" -colorspace gray -threshold 8% -negate \
    -morphology Erode Square:12 -trim -format '%w %h %X %Y' info: | tr -d '+')"
  [ "$pw" -ge $((w / 4)) ] && [ "$ph" -ge $((h / 5)) ] ||
    fail "$screen: no picture found (${pw}x$ph at $px,$py)"
  read -r bw bh bx by <<< "$(convert "$work/window.png" -crop "${pw}x${ph}+${px}+${py}" +repage \
    -colorspace gray -threshold 30% -trim -format '%w %h %X %Y' info: | tr -d '+')"
  [ "$bw" -ge $((pw / 2)) ] || fail "$screen: the picture shows nothing (${bw}x$bh drawn)"
  # The drawn frame lies wholly inside the picture's area, so on the screen.
  { [ $((bx + bw)) -le "$pw" ] && [ $((by + bh)) -le "$ph" ]; } ||
    fail "$screen: the drawn frame ${bw}x$bh at $bx,$by leaves the picture"
  echo "window_screens_e2e: $screen window ${ww}x$wh at $x,$y; picture ${pw}x$ph at" \
    "$((x + px)),$((y + py)), drawn ${bw}x$bh in it"
done
echo "window_screens_e2e: passed"
