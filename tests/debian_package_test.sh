#!/usr/bin/env bash
# Builds the Debian package from a finished build, unpacks it into a scratch
# root (as dpkg would install it, without touching the system) and renders a
# short project with the unpacked program and resources alone.
# Usage: debian_package_test.sh BUILD_FOLDER VERSION
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d /tmp/titlegen-deb.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log") ||
  { cat "$scratch/cpack.log"; exit 1; }
deb="$scratch/package/titlegen_${version}_amd64.deb"
[ -f "$deb" ] || { echo "no $deb"; ls "$scratch/package"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
  grep -q "$library" <<<"$depends" || { echo "missing dependency $library"; exit 1; }
done

root="$scratch/root"
dpkg -x "$deb" "$root"
program="$root/usr/bin/titlegen"
share="$root/usr/share/titlegen"
# The fonts, the licence notes and the pictures the build generates.
for file in "Font (Crawl).dat" "Font (Intro).dat" "Font (DistInfo).dat" FONTS.txt IMAGES.txt \
            "RUR Backdrop.bmp" "Tower.bmp" "Tower Mask.bmp" "Searchlight Mask.bmp"; do
  [ -f "$share/$file" ] || { echo "missing $share/$file"; exit 1; }
done
# The desktop's entry, the project file type and the icon.
for file in applications/titlegen.desktop mime/packages/titlegen-project.xml \
            icons/hicolor/scalable/apps/titlegen.svg; do
  [ -f "$root/usr/share/$file" ] || { echo "missing /usr/share/$file"; exit 1; }
done
"$program" --version | grep -qx "titlegen $version" || { "$program" --version; exit 1; }

# Only the unpacked resources may be used.
mkdir "$scratch/frames"
cat >"$scratch/p.orvt" <<PROJECT
<?xml version="1.0" encoding="UTF-8"?>
<Orvanta>
<Title>Package Test</Title><Crawl>A short crawl.</Crawl>
<Screen>7</Screen><StarfieldAuto>1</StarfieldAuto>
<ScreenWidth>320</ScreenWidth><ScreenHeight>136</ScreenHeight><ScreenHeightUsed>136</ScreenHeightUsed>
<FrameRate>3</FrameRate><FrameRateFps>6</FrameRateFps>
<Destination>$scratch/frames</Destination>
</Orvanta>
PROJECT
TITLEGEN_RESOURCES="$share" "$program" render --quiet --seed 1 "$scratch/p.orvt"
frames=$(find "$scratch/frames" -name 'Frame*.bmp' | wc -l)
[ "$frames" -gt 100 ] || { echo "only $frames frames"; exit 1; }
echo "rendered $frames frames with the unpacked package"
