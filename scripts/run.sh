#!/usr/bin/env bash
# Builds the programs and starts one: the recorder mureld by default, the editor with
#   bash scripts/run.sh tarnix [file]
# (without a file the editor opens a freshly made test tone). On a machine without a display it
# first starts a virtual one (Xvfb with a window manager and a tray host); without a sound server
# it starts a private PulseAudio whose default source plays a test tone, so there is something to
# record and somewhere to play to.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh --if-needed
cmake --preset ci >/dev/null
program=mureld
if [ "${1:-}" = tarnix ]; then program=tarnix; shift; fi
if [ "$program" = tarnix ]; then
  cmake --build --preset ci --target tarnix
else
  cmake --build --preset ci --target mureld tarnix 2>/dev/null || cmake --build --preset ci --target mureld
fi

state="${XDG_RUNTIME_DIR:-/tmp}/mureld-run-$(id -u)"
mkdir -p "$state"
children=()
cleanup() { for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -nolisten tcp -screen 0 1024x768x24 >"$state/xvfb.log" 2>&1 &
  children+=($!)
  read -r -t 20 -u "$fd" number
  export DISPLAY=":$number"
  echo "virtual display $DISPLAY (look at it: DISPLAY=$DISPLAY import -window root shot.png)"
  if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & children+=($!); fi
  if command -v trayer >/dev/null; then
    trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 & children+=($!)
  fi
fi

if ! pactl info >/dev/null 2>&1; then
  mkdir -p "$state/pulse"
  cat >"$state/pulse/default.pa" <<PA
load-module module-native-protocol-unix socket=$state/pulse/native auth-anonymous=1
load-module module-null-sink sink_name=speakers sink_properties=device.description=Speakers
load-module module-sine-source source_name=tone frequency=440
set-default-sink speakers
set-default-source tone
PA
  XDG_RUNTIME_DIR="$state/pulse" pulseaudio -n --daemonize=no --disable-shm=yes --exit-idle-time=-1 \
    --use-pid-file=no -F "$state/pulse/default.pa" >"$state/pulse/log" 2>&1 &
  children+=($!)
  export PULSE_SERVER="unix:$state/pulse/native"
  for _ in $(seq 1 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  echo "private sound server $PULSE_SERVER (default source: a 440 Hz tone)"
fi

if [ "$program" = tarnix ] && [ $# -eq 0 ]; then
  tone="$state/tone.wav"
  sox -n -r 44100 -c 2 -b 16 "$tone" synth 5 sine 440 sine 660 2>/dev/null
  echo "no file given: opening a test tone ($tone)"
  set -- "$tone"
fi
"$root/build/ci/bin/$program" "$@"
