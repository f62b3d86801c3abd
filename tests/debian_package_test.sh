#!/usr/bin/env bash
# Builds the Debian package from a finished build, unpacks it into a scratch
# root (as dpkg would install it, without touching the system) and renders a
# short project with the unpacked program and resources alone. Also checks the
# package's copyright file against the licences it must carry, and its
# desktop entry with desktop-file-validate.
# Usage: debian_package_test.sh BUILD_FOLDER VERSION SOURCE_FOLDER
set -euo pipefail
build=$1
version=$2
source=$3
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
# The pictures the build generates, and every font, note and page of resources/.
for file in "RUR Backdrop.bmp" "Tower.bmp" "Tower Mask.bmp" "Searchlight Mask.bmp"; do
  [ -f "$share/$file" ] || { echo "missing $share/$file"; exit 1; }
done
shipped=0
while IFS= read -r -d '' file; do
  [ -f "$share/${file##*/}" ] || { echo "missing $share/${file##*/}"; exit 1; }
  shipped=$((shipped + 1))
done < <(find "$source/resources" -maxdepth 1 -type f \
           \( -name '*.dat' -o -name '*.txt' -o -name '*.html' \) -print0)
[ "$shipped" -gt 0 ] || { echo "no resources found in $source/resources"; exit 1; }
# The desktop's entry, the project file type and the icon.
for file in applications/titlegen.desktop mime/packages/titlegen-project.xml \
            icons/hicolor/scalable/apps/titlegen.svg; do
  [ -f "$root/usr/share/$file" ] || { echo "missing /usr/share/$file"; exit 1; }
done
"$program" --version | grep -qx "titlegen $version" || { "$program" --version; exit 1; }

# The desktop entry passes the validator without a single remark (a hint
# such as two main categories would show the program twice in the menu).
command -v desktop-file-validate >/dev/null ||
  { echo "desktop-file-validate is missing (Debian package desktop-file-utils)"; exit 1; }
if ! remarks=$(desktop-file-validate "$root/usr/share/applications/titlegen.desktop" 2>&1) ||
   [ -n "$remarks" ]; then
  echo "desktop-file-validate: $remarks"
  exit 1
fi

# The copyright file: machine-readable, with titlegen's own licence as in
# LICENSE, and for each baked font the licence, copyright and Debian package
# that resources/FONTS.txt gives for its face.
copyright="$root/usr/share/doc/titlegen/copyright"
[ -f "$copyright" ] || { echo "missing /usr/share/doc/titlegen/copyright"; exit 1; }
/usr/bin/python3 - "$copyright" "$share" "$source/LICENSE" <<'CHECK'
import os, re, sys
from debian import copyright as dep5

copyright_path, share, license_path = sys.argv[1:]
faults = []
with open(copyright_path, encoding="utf-8") as f:
    parsed = dep5.Copyright(f, strict=True)

def words(text):
    # Compares licence texts as words: the copyright file folds and marks
    # blank lines with " .".
    return " ".join(w for w in text.split() if w != ".")

licence_texts = {p.license.synopsis: p.license.text for p in parsed.all_license_paragraphs()}

def licence_of(name):
    # Files paragraphs name the source tree's files: the shipped resources
    # come from resources/.
    path = name if "/" in name else "resources/" + name
    paragraph = parsed.find_files_paragraph(path)
    if paragraph is None:
        faults.append(f"{name}: no Files paragraph")
        return None
    synopsis = paragraph.license.synopsis
    if not (paragraph.license.text or licence_texts.get(synopsis)):
        faults.append(f"{name}: licence {synopsis} has no text")
    return paragraph

for name in sorted(os.listdir(share)):
    licence_of(name)

with open(license_path, encoding="utf-8") as f:
    mit = f.read()
mit = mit[mit.index("Permission is hereby granted"):]
if words(licence_texts.get("MIT", "")) != words(mit):
    faults.append("the MIT licence text differs from LICENSE")
# The code and the pictures our generators make are titlegen's own.
for name in ["app/cli/main.cpp"] + [n for n in os.listdir(share) if n.endswith(".bmp")]:
    paragraph = licence_of(name)
    if paragraph is not None and paragraph.license.synopsis != "MIT":
        faults.append(f"{name}: licence {paragraph.license.synopsis}, not MIT")

with open(os.path.join(share, "FONTS.txt"), encoding="utf-8") as f:
    fonts = f.read()
short_names = {"Apache License, Version 2.0": "Apache-2.0",
               "Bitstream Vera Fonts licence": "bitstream-vera"}
blocks = re.findall(r"^(Font \(\w+\)\.dat)\n(.*?)\n\n", fonts, re.M | re.S)
if len(blocks) != 3:
    faults.append(f"FONTS.txt describes {len(blocks)} fonts, not 3")
for name, block in blocks:
    paragraph = licence_of(name)
    if paragraph is None:
        continue
    package, package_version = re.search(r"Package: +(\S+) \(Debian\), version (\S+)", block).groups()
    licence = re.search(r"Licence: +(.*?) \(full text below\)", block).group(1)
    if paragraph.license.synopsis != short_names.get(licence):
        faults.append(f"{name}: licence {paragraph.license.synopsis}, FONTS.txt says {licence}")
    if package not in (paragraph.comment or "") or package_version not in (paragraph.comment or ""):
        faults.append(f"{name}: does not name {package} {package_version}")
    notice = block[block.index("\n", block.index("Package:")) + 1:block.index("  Licence:")]
    for line in notice.strip().splitlines():
        holder = re.sub(r"^.*?copyright (\(c\) )?", "", line.strip(), flags=re.I)
        if holder not in paragraph.copyright:
            faults.append(f"{name}: copyright lacks \"{holder}\"")
vera = fonts[fonts.index("Bitstream Vera Fonts licence"):fonts.index("Apache License, Version 2.0\n---")]
vera = vera[vera.index("Permission is hereby granted"):]
if words(licence_texts.get("bitstream-vera", "")) != words(vera):
    faults.append("the Bitstream Vera licence text differs from FONTS.txt")
if "Apache License, Version 2.0" not in licence_texts.get("Apache-2.0", ""):
    faults.append("no Apache-2.0 licence paragraph")

for fault in faults:
    print("copyright:", fault)
sys.exit(1 if faults else 0)
CHECK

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
frameCount() { find "$scratch/frames" -name 'Frame*' | wc -l; }

# The unpacked program finds its installed resources by itself.
env -u TITLEGEN_RESOURCES "$program" render --quiet --seed 1 "$scratch/p.orvt"
frames=$(frameCount)
[ "$frames" -gt 100 ] || { echo "only $frames frames"; exit 1; }
echo "rendered $frames frames with the unpacked package"

# And only those: with one of them gone it names it and writes nothing,
# although the build and source trees still hold the file; a folder named by
# TITLEGEN_RESOURCES still comes first.
for file in "Font (Crawl).dat" "Tower.bmp"; do
  [ -f "$build/resources/$file" ] || [ -f "$source/resources/$file" ] ||
    { echo "neither tree holds $file"; exit 1; }
  mkdir -p "$scratch/chosen"
  mv "$share/$file" "$scratch/chosen/"
  rm -rf "$scratch/frames" && mkdir "$scratch/frames"
  status=0
  env -u TITLEGEN_RESOURCES "$program" render --quiet --seed 1 "$scratch/p.orvt" \
    2>"$scratch/errors" || status=$?
  message="${file%.*} failed to load."
  if [ "$status" -ne 1 ] || ! grep -qF "$message" "$scratch/errors" || [ "$(frameCount)" -ne 0 ]; then
    echo "without $file: exit $status, $(frameCount) frames, expected exit 1 and \"$message\":"
    cat "$scratch/errors"
    exit 1
  fi
  TITLEGEN_RESOURCES="$scratch/chosen" "$program" render --quiet --seed 1 --frames 0-2 "$scratch/p.orvt"
  [ "$(frameCount)" -eq 3 ] || { echo "$(frameCount) frames with $file from TITLEGEN_RESOURCES"; exit 1; }
  mv "$scratch/chosen/$file" "$share/"
done
echo "the unpacked program reads only its own resources"
