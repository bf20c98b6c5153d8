#pragma once
// The recorder's audio library: capture, levels, FFT, playback and WMA encoding,
// under the names the recorder calls them by. Every call answers through the
// current backend (audio/Backend.h): PulseAudio normally, a scripted fake in tests.
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace audio {

using DWORD = std::uint32_t;
using QWORD = std::int64_t;  // byte positions and lengths; -1 = error
using BOOL = int;
using HRECORD = DWORD;       // capture channel, 0 = none
using HSTREAM = DWORD;       // playback stream, 0 = none
using HWMENCODE = DWORD;     // WMA encoder, 0 = none

constexpr BOOL kFalse = 0;
constexpr BOOL kTrue = 1;
constexpr DWORD kError = 0xFFFFFFFFu;

// What BASS_GetVersion answers when the sound server's library is usable.
constexpr DWORD kBassVersion = 0x20002;

// BASS_RecordGetInput / BASS_RecordSetInput
constexpr DWORD kInputOff = 0x10000;       // in the answer: the input is off
constexpr DWORD kInputOn = 0x20000;        // in the setting: switch this input on
constexpr DWORD kInputVolume = 0x40000;    // in the setting: set the volume (low bits, 0..100)
constexpr DWORD kInputVolumeMask = 0xFFFF;
constexpr DWORD kInputTypeMask = 0xFF000000u;
constexpr int kInputTypeShift = 24;
constexpr int kMasterInput = -1;

// The input type, the top byte of BASS_RecordGetInput.
enum InputType : std::uint8_t {
    itUndefined = 0,
    itDigital = 1,
    itLine = 2,
    itMicrophone = 3,
    itSynth = 4,
    itCd = 5,
    itPhone = 6,
    itSpeaker = 7,
    itWave = 8,
    itAux = 9,
    itAnalog = 10,
};

// BASS_ChannelGetData: 256 FFT magnitudes of the last 512 frames (of a capture: the last the
// display has reached, which follows the audio at its pace up to a capture buffer behind).
constexpr DWORD kDataFft512 = 0x80000000u;
constexpr int kFftBins = 256;
constexpr int kFftFrames = 512;

// BASS_GetInfo flags: any rate between minrate and maxrate is accepted.
constexpr DWORD kInfoContinuousRate = 16;

// BASS_WMA_EncodeGetRates / BASS_WMA_EncodeOpenFile
constexpr DWORD kWmaRatesVbr = 0x10000;
constexpr DWORD kWmaEncodeTags = 0x10000;

// The figures the recording wizard shows for a device.
struct BassInfo {
    DWORD flags = 0;     // capabilities
    DWORD hwsize = 0;    // total hardware memory
    DWORD hwfree = 0;    // free hardware memory
    DWORD freesam = 0;   // free sample slots
    DWORD free3d = 0;    // free 3D sample slots
    DWORD minrate = 0;   // minimum sample rate
    DWORD maxrate = 0;   // maximum sample rate
    BOOL eax = kFalse;   // EAX support
    DWORD minbuf = 0;    // minimum buffer length, ms
    DWORD dsver = 0;     // DirectX version
    DWORD speakers = 0;  // speaker count
    // What the sound server says of itself and the device's first input.
    QString server;        // name and version
    QString driver;
    QString sampleFormat;
};

// Called on the capture thread with each captured buffer (16-bit stereo PCM);
// returning false ends the capture. The procedure must never wait on the GUI thread.
using RECORDPROC = std::function<BOOL(HRECORD handle, const void* buffer, DWORD length, void* user)>;
// The most audio one call of a record procedure is handed: what the procedure's own buffers
// need can be made ready before the capture starts.
constexpr DWORD kLongestRecordPieceMs = 4000;

// Library and output device.
DWORD BASS_GetVersion();
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* window = nullptr, const void* dsguid = nullptr);
BOOL BASS_Start();
BOOL BASS_Stop();
BOOL BASS_Free();
BOOL BASS_GetInfo(BassInfo* info);
DWORD BASS_GetVolume();
BOOL BASS_SetVolume(DWORD volume);

// Recording devices and inputs.
BOOL BASS_RecordInit(int device);
BOOL BASS_RecordFree();
std::optional<QString> BASS_RecordGetDeviceDescription(int device);
std::optional<QString> BASS_RecordGetInputName(int input);
DWORD BASS_RecordGetInput(int input);
BOOL BASS_RecordSetInput(int input, DWORD setting);
HRECORD BASS_RecordStart(DWORD freq, DWORD chans, DWORD flags, RECORDPROC proc, void* user);

// Channels: capture channels and playback streams.
DWORD BASS_ChannelGetLevel(DWORD handle);
DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length);
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelPause(DWORD handle);
BOOL BASS_ChannelStop(DWORD handle);
QWORD BASS_ChannelGetLength(DWORD handle);
QWORD BASS_ChannelGetPosition(DWORD handle);
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos);
double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);
QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double pos);

// Playback streams from files.
HSTREAM BASS_StreamCreateFile(BOOL mem, const QString& file, QWORD offset, QWORD length, DWORD flags);
HSTREAM BASS_WMA_StreamCreateFile(BOOL mem, const QString& file, QWORD offset, QWORD length, DWORD flags);
BOOL BASS_StreamFree(HSTREAM handle);

// WMA encoding. The rate list is empty when no codec serves the rate and channels.
std::vector<DWORD> BASS_WMA_EncodeGetRates(DWORD freq, DWORD chans, DWORD flags);
HWMENCODE BASS_WMA_EncodeOpenFile(DWORD freq, DWORD chans, DWORD flags, DWORD bitrate, const QString& file);
// A null tag and text end the list (the header is written then, or at the first write).
BOOL BASS_WMA_EncodeSetTag(HWMENCODE handle, const QString& tag, const QString& text);
BOOL BASS_WMA_EncodeWrite(HWMENCODE handle, const void* buffer, DWORD length);
BOOL BASS_WMA_EncodeClose(HWMENCODE handle);

// The reason of the last failure on the calling thread, for logs and messages.
QString lastErrorText();

// Start-up probe in place of the media runtime's: FFmpeg has the wmav2 encoder and the asf muxer.
bool wmaRuntimeAvailable();

} // namespace audio
