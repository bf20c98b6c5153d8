#!/usr/bin/env bash
# Installs every Debian 12 package the project builds, tests and runs with (run as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
PACKAGES=(
  build-essential cmake ninja-build ccache mold pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-wayland
  libpulse-dev libmp3lame-dev libvorbis-dev libogg-dev
  libavcodec-dev libavformat-dev libavutil-dev libswresample-dev
  libsndfile1-dev libsoxr-dev libfftw3-dev zlib1g-dev
  libxcb1-dev libxcb-keysyms1-dev libxcb-present-dev libx11-dev libx11-xcb-dev libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-xserver-utils xcompmgr
  pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber dbus cron ffmpeg lame twolame vorbis-tools sox libsox-fmt-all
  python3-mutagen imagemagick trayer openbox pngcheck python3-png netpbm fonts-dejavu-core fontconfig
  xdg-utils id3v2 sndfile-programs espeak-ng clang libclang-rt-14-dev desktop-file-utils systemd
  xclip unrtf python3-olefile qt6-base-private-dev python3-gi gir1.2-gtk-3.0 pcmanfm
  at-spi2-core python3-pyatspi x11-apps picom
)
# --if-needed: do nothing when every package is already there.
if [ "${1:-}" = "--if-needed" ]; then
  if dpkg-query -W -f='${Status}\n' "${PACKAGES[@]}" 2>/dev/null | grep -qv 'install ok installed' ||
     [ "$(dpkg-query -W -f='${Status}\n' "${PACKAGES[@]}" 2>/dev/null | wc -l)" -ne "${#PACKAGES[@]}" ]; then
    :
  else
    exit 0
  fi
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -o DPkg::Lock::Timeout=600
$SUDO apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${PACKAGES[@]}"
