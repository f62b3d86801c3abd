#!/usr/bin/env bash
# Installs the Debian packages titlegen needs to build and test, when missing.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config googletest libgtest-dev libbenchmark-dev
          libcli11-dev libfreetype-dev libfontconfig-dev qt6-base-dev python3 xvfb xauth xdotool imagemagick
          clang libclang-rt-dev
          fonts-dejavu-core fonts-open-sans fonts-roboto-unhinted fonts-noto-core
          libspng-dev libavcodec-dev libavformat-dev libswscale-dev libswresample-dev
          libavutil-dev zlib1g-dev

          # the player's sound output, and the private sound server its test plays to
          qt6-multimedia-dev pulseaudio pulseaudio-utils

          # the package test: the desktop entry's validator, a copyright file reader
          desktop-file-utils python3-debian

          # the farm test: a one-node Slurm cluster, a YAML reader for the job template,
          # and what the Open Job Description tools need to run it
          slurm-wlm munge python3-yaml python3-pydantic)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
