#!/bin/sh
# Makes the recorder cost benchmark's real-sound inputs in FOLDER, 44.1 kHz 16-bit stereo, as
# WAV to listen to and as raw PCM (music.raw, speech.raw) to play in a loop:
#   music.wav  12.5 s of plucked chords and a melody over noise-burst drums, at a level that
#              changes bar by bar, with a short break: spectrum and level move all the time;
#   speech.wav a voice reading a few sentences, with the pauses between them.
# Needs sox and espeak-ng.
set -eu
cd "$1"
fmt="-r 44100 -b 16 -c 2"

# A bar: one chord and a melody note plucked on each of its four beats (0.25 s).
bar() { # name bass mid top note level
  sox -r 44100 -c 4 -n $fmt "$1" synth 0.25 pluck "$2" pluck "$3" pluck "$4" pluck "$5" \
    remix 1,2,3 1,3,4 fade q 0.004 0.25 0.08 repeat 3 gain -n "$6"
}
bar b01.wav C3 E4 G4 C5 -4
bar b02.wav A2 C4 E4 E5 -10
bar b03.wav F2 A3 C5 A5 -6
bar b04.wav G2 B3 D5 G5 -16
bar b05.wav C3 G3 E4 E5 -3
bar b06.wav A2 E4 C5 A4 -12
bar b07.wav F2 C4 A4 F5 -20
bar b08.wav G2 D4 B4 D5 -8
sox -n $fmt rest.wav trim 0 0.5
bar b09.wav E2 G3 B4 B5 -5
bar b10.wav A2 C4 A4 C6 -14
bar b11.wav D3 F4 A4 D5 -2
bar b12.wav G2 B3 F4 G4 -9
# Drums: a dark burst on each beat and a short bright one between; quieter in some bars.
sox -n $fmt kick.wav synth 0.09 brownnoise fade q 0 0.09 0.08 gain -n -3 pad 0 0.035
sox -n $fmt hat.wav synth 0.03 whitenoise fade q 0 0.03 0.025 gain -n -16 pad 0 0.095
sox kick.wav hat.wav kick.wav hat.wav kick.wav hat.wav kick.wav hat.wav loud.wav
sox loud.wav soft.wav gain -12
sox loud.wav soft.wav loud.wav loud.wav soft.wav soft.wav loud.wav soft.wav rest.wav \
  loud.wav loud.wav soft.wav loud.wav drums.wav
sox b01.wav b02.wav b03.wav b04.wav b05.wav b06.wav b07.wav b08.wav rest.wav \
  b09.wav b10.wav b11.wav b12.wav tune.wav
sox -m tune.wav drums.wav music.wav gain -n -1
rm -f b??.wav rest.wav kick.wav hat.wav loud.wav soft.wav drums.wav tune.wav

espeak-ng -s 160 -w voice.wav "Good evening. This is a short reading for the sound recorder. \
The weather today was mild, with light rain in the morning and a clear sky by the afternoon. \
Tomorrow, expect wind from the west and temperatures near twelve degrees. \
In other news, the library opens late on Thursdays, and the market moves to the square. \
That is all for now. Thank you for listening."
sox voice.wav $fmt speech.wav gain -n -3
rm -f voice.wav
sox music.wav -t raw music.raw
sox speech.wav -t raw speech.raw
