/*
 * Holds the built-in table of output-format presets and looks rows up by id. MakeRow assembles
 * each row at compile time from a VideoPart and an AudioPart, whose Choices pair a shared list
 * with its starting text. Video, Audio and a third helper that sets pspTarget decide the row's two
 * flags. The rows must keep strictly ascending ids, which a static_assert checks, because Find
 * searches them by binary search. The Setting dialog reads a found row's eight lists and defaults,
 * indexed by field.
 */
#include "PresetCatalogue.h"

#include <algorithm>

#include "PresetLists.h"

// The catalogue is static data. Most rows differ only in a few lists, so the
// lists are written once and shared: a row is a video part (encoder,
// resolution, frame rate, video bit rate) and an audio part (encoder, bit
// rate, sample rate, channels), each list with the text it starts on.

namespace {

using namespace preset_lists;

// An empty span with the default "" initial is what a VideoPart{} gives the video fields of
// audio-only rows.
struct Choice {
    TextList items;
    const char* initial = "";
};

// The member order here is for reading only; MakeRow maps each member to its field explicitly.
struct VideoPart {
    Choice encoder;
    Choice resolution;
    Choice frameRate;
    Choice bitRate;
};

struct AudioPart {
    Choice encoder;
    Choice bitRate;
    Choice sampleRate;
    Choice channels;
};

// byField must list the Choices in the order FieldIndex gives, the order the Setting dialog also
// uses for its box ids: resolution, frame rate, video bit rate, video encoder, sample rate, audio
// bit rate, channels, audio encoder. Swapping two entries would, for example, load sample rates
// into the channel box.
constexpr FormatPreset MakeRow(int32_t id, const char* name, bool audioOnly, bool pspTarget,
                               const VideoPart& v, const AudioPart& a) {
    FormatPreset row;
    row.id = id;
    row.displayName = name;
    row.audioOnly = audioOnly;
    row.pspTarget = pspTarget;
    const Choice* byField[kSettingFieldCount] = {&v.resolution, &v.frameRate,  &v.bitRate,
                                                 &v.encoder,    &a.sampleRate, &a.bitRate,
                                                 &a.channels,   &a.encoder};
    // Only spans and pointers are copied, so every row refers to the shared static arrays instead
    // of holding its own texts.
    for (std::size_t i = 0; i < kSettingFieldCount; ++i) {
        row.lists[i] = byField[i]->items;
        row.defaults[i] = byField[i]->initial;
    }
    return row;
}

constexpr FormatPreset Video(int32_t id, const char* name, const VideoPart& v, const AudioPart& a) {
    return MakeRow(id, name, false, false, v, a);
}

// Same as Video except that pspTarget is set. Only ids 91300 to 91303 are built through it, and
// FillFromPreset copies the flag into OutputSettings.
constexpr FormatPreset Psp(int32_t id, const char* name, const VideoPart& v, const AudioPart& a) {
    return MakeRow(id, name, false, true, v, a);
}

// Passes an empty VideoPart and sets audioOnly, which FillFromPreset checks to empty and disable
// the video boxes. Rows 90100 to 90110, 90700 to 90703 and 90805 use it.
constexpr FormatPreset Audio(int32_t id, const char* name, const AudioPart& a) {
    return MakeRow(id, name, true, false, VideoPart{}, a);
}

// ---- shared lists --------------------------------------------------------

// Resolutions.
constexpr const char* kResDv[] = {"720*480", "720*576"};
// Texts take the form width*height; OnOK hands the chosen one to ParseSizeText together with
// videoWidth and videoHeight.
constexpr const char* kResDvd[] = {"720*480", "720*576", "352*480", "352*576"};
constexpr const char* kResVcd[] = {"352*240", "352*288"};
// Reached only through kHdSize.
constexpr const char* kResHd[] = {"1280*720", "1440*1080", "1920*1080"};
constexpr const char* kResHdTv[] = {"1280*720", "1920*1080"};
// Used by rows 90200 and 90202, which both start on 720*480.
constexpr const char* kResAppleTv[] = {"640*480", "720*480", "720*576", "1280*720"};
constexpr const char* kResAppleTvHd[] = {"1280*720", "960*540"};
// A single-item list offers no choice; rows 90400 and 90402 start on its only text.
constexpr const char* kResIpod[] = {"320*240"};
constexpr const char* kResNano[] = {"376*240", "320*240"};
// Used by rows 90406 and 90408 and by every row from 90600 to 90606 except 90604.
constexpr const char* kResTouch[] = {"480*320", "320*240", "640*480"};
constexpr const char* kResIpad[] = {"1024*768", "640*480", "1280*720"};
constexpr const char* kResIpadHd[] = {"1280*720"};
// Only row 90604 uses it, starting on 960*640.
constexpr const char* kResIphone4[] = {"960*640", "1280*720"};
// Used only by rows 90804 and 90806.
constexpr const char* kResBlackBerry[] = {"320*240", "480*320", "480*360"};
constexpr const char* kResAndroid[] = {"480*320", "320*240", "800*480", "854*480"};
// Shared by rows 90901, 90902, 90904 and 90907 through one video part.
constexpr const char* kResHtc[] = {"480*320", "320*240"};
constexpr const char* kResSmallPhone[] = {"320*240", "240*180"};
constexpr const char* kResWidePhone[] = {"854*480", "800*480", "640*480"};
// Rows 91000 and 91001 start on 320*240, and row 91002 starts on 640*480.
constexpr const char* kResFlash[] = {"320*240", "400*300", "480*360",
                                     "640*480", "720*480", "1280*720"};
constexpr const char* kResArchos[] = {"320*240", "480*272", "720*480", "800*480"};
constexpr const char* kResZen[] = {"320*240", "480*272"};
constexpr const char* kResIriver[] = {"320*240", "220*176", "480*272"};
// A one-item list: row 91300 offers no other size.
constexpr const char* kResPsp[] = {"480*272"};
// This list and the next two belong to rows 91301, 91302 and 91303 in turn.
constexpr const char* kResPspTv[] = {"720*480", "640*480"};
constexpr const char* kResPspOld[] = {"480*272", "320*240"};
constexpr const char* kResPspMpeg4[] = {"320*240", "480*272"};
// Shared by rows 91400 to 91403.
constexpr const char* kResNds[] = {"256*192"};
// Shared by rows 91600 to 91602.
constexpr const char* kResZune[] = {"320*240", "480*272", "720*480"};

// Frame rates.
constexpr const char* kF10[] = {"10.0 fps", "15.0 fps",  "20.0 fps", "23.975 fps", "24.0 fps",
                                "25.0 fps", "29.97 fps", "30.0 fps", "50.0 fps",   "60.0 fps"};
// Phone and Flash rows start with a bare "10".
constexpr const char* kFBare10[] = {"10",       "15.0 fps", "20.0 fps",  "23.975 fps",
                                    "24.0 fps", "25.0 fps", "29.97 fps", "30.0 fps"};
// OnOK copies the chosen frame-rate text into frameRateText without parsing it, so the bare "10"
// of kFBare10 is stored as "10".
constexpr const char* kFMpeg[] = {"23.975 fps", "24.0 fps", "25.0 fps", "29.97 fps",
                                  "30.0 fps",   "50.0 fps", "60.0 fps"};
// Two rates only; rows 90002 and 90011 start on 29.97 fps.
constexpr const char* kFTv[] = {"25.0 fps", "29.97 fps"};
constexpr const char* kFDvd[] = {"23.975 fps", "25.0 fps", "29.97 fps"};
// Shared through kHdRate and kDeviceRate and used directly by rows 90200 to 90202; every part
// built on it starts on 29.97 fps.
constexpr const char* kFDevice[] = {"23.975 fps", "24.0 fps", "25.0 fps", "29.97 fps", "30.0 fps"};
// Reached only through kPspRate, by all four rows 91300 to 91303.
constexpr const char* kFPsp[] = {"15.0 fps", "20.0 fps",  "23.975 fps", "24.0 fps",
                                 "25.0 fps", "29.97 fps", "30.0 fps"};
// Rows 91400 to 91403 start on 20.0 fps, its middle item.
constexpr const char* kFNds[] = {"15.0 fps", "20.0 fps", "24.0 fps"};

// Video bit rates.
constexpr const char* kV12[] = {"128 kbps",  "256 kbps",  "512 kbps",  "768 kbps",
                                "1000 kbps", "1200 kbps", "1500 kbps", "2000 kbps",
                                "2500 kbps", "3000 kbps", "3500 kbps", "4000 kbps"};
// A single item, so row 90002 offers only 25000 kbps.
constexpr const char* kVDv[] = {"25000 kbps"};
// Row 90003 starts on 6000 kbps, the middle of five items.
constexpr const char* kVDvd[] = {"2000 kbps", "4000 kbps", "6000 kbps", "8000 kbps", "9800 kbps"};
constexpr const char* kVVcd[] = {"1150 kbps"};
// Used through kHdBits, and directly by rows 90201, 90310 and 90501, each with its own starting
// text.
constexpr const char* kVHd[] = {"2000 kbps", "3000 kbps",  "4000 kbps",  "5000 kbps", "6000 kbps",
                                "8000 kbps", "10000 kbps", "12000 kbps", "18000 kbps"};
constexpr const char* kVAppleTv[] = {"1000 kbps", "1500 kbps", "2000 kbps", "2500 kbps",
                                     "3000 kbps", "4000 kbps", "5000 kbps"};
// kPortableBits and kTvBits both draw from this list and differ only in their starting text, 768
// against 1500 kbps.
constexpr const char* kVPortable[] = {"256 kbps",  "384 kbps",  "512 kbps",  "768 kbps",
                                      "1000 kbps", "1500 kbps", "2000 kbps", "2500 kbps"};
// The lowest video rates in the table; rows 90800 to 90804 and 90806 start somewhere in it.
constexpr const char* kVPhone[] = {"64 kbps",  "128 kbps", "192 kbps",
                                   "256 kbps", "384 kbps", "512 kbps"};
// Also the list behind kHandsetBits and kPlayerBits, which both start on 768 kbps.
constexpr const char* kVPlayer[] = {"256 kbps",  "384 kbps",  "512 kbps", "768 kbps",
                                    "1000 kbps", "1200 kbps", "1500 kbps"};
constexpr const char* kVPsp[] = {"128 kbps", "256 kbps", "384 kbps", "512 kbps",
                                 "640 kbps", "768 kbps", "900 kbps", "1500 kbps"};
constexpr const char* kVNds[] = {"128 kbps", "192 kbps", "256 kbps", "384 kbps"};

// Video encoders.
constexpr const char* kVeAsf[] = {"WMV1", "WMV2", "MPEG4"};
// Row 90001 uses this list. Its H.263 entry is the text RefreshResolutionList looks for when it
// swaps that row's size list.
constexpr const char* kVeAvi[] = {"WMV1",  "WMV2",       "MPEG4",  "H.264",
                                  "H.263", "MPEG2VIDEO", "M-JPEG", "DivX"};
constexpr const char* kVeHdAvi[] = {"MPEG4", "H.264", "MPEG2VIDEO", "DivX"};
constexpr const char* kVeDivX[] = {"DivX", "MPEG4"};
// A one-item list leaves every part built on it with a single encoder.
constexpr const char* kVeH264[] = {"H.264"};
constexpr const char* kVeMpeg4[] = {"MPEG4"};
constexpr const char* kVeMpeg4H264[] = {"MPEG4", "H.264"};
constexpr const char* kVeH264Mpeg4[] = {"H.264", "MPEG4"};
// Row 90006 offers H.263 too, but its id is outside the groups RefreshResolutionList checks, so
// its size list never changes.
constexpr const char* kVeMov[] = {"MPEG4", "H.264", "H.263"};
constexpr const char* kVeMpeg1[] = {"MPEG1VIDEO"};
constexpr const char* kVeMpeg2[] = {"MPEG2VIDEO"};
constexpr const char* kVeTs[] = {"MPEG2VIDEO", "H.264"};
constexpr const char* kVeDv[] = {"DVVIDEO"};
constexpr const char* kVeRm[] = {"RV10", "RV20"};
constexpr const char* kVeWmv[] = {"WMV1", "WMV2"};
constexpr const char* kVeMkv[] = {"MPEG4", "H.264", "MPEG2VIDEO"};
// Rows 90800 and 90801 start on H.263, so the first show already puts kH263Sizes into their size
// list.
constexpr const char* kVe3gp[] = {"H.263", "MPEG4", "H.264"};
// Shared by rows 90802 and 90803, where H.263 is the second item.
constexpr const char* kVeBlackBerry[] = {"MPEG4", "H.263"};
constexpr const char* kVeFlv[] = {"FLV"};
// Rows 91404 and 91405 start on M-JPEG. Choosing H.263 switches their size list to kH263Sizes at
// index 2.
constexpr const char* kVeWii[] = {"M-JPEG", "MPEG4", "H.263"};

// Audio encoders.
constexpr const char* kAeMp3Mp2[] = {"MP3", "MP2"};
// RefreshAudioLists matches these texts exactly. AC3 and VORBIS choose their own channel lists,
// AMR_NB gets the narrow lists, and any other text gets the general ones.
constexpr const char* kAeAvi[] = {"MP3", "MP2", "PCM_S16LE", "AC3"};
constexpr const char* kAeHdAvi[] = {"MP3", "AC3", "PCM_S16LE", "MP2"};
constexpr const char* kAeMp3Ac3[] = {"MP3", "AC3"};
constexpr const char* kAeAc3Mp2[] = {"AC3", "MP2"};
constexpr const char* kAeMp2Ac3[] = {"MP2", "AC3"};
constexpr const char* kAeMkv[] = {"MP3", "AAC", "AC3", "VORBIS"};
constexpr const char* kAeAacMp3[] = {"AAC", "MP3"};
// Rows 90800 (this list) and 90802 (kAeAacAmr) can select AMR_NB, and that choice refills all
// three dependent lists with the narrow set.
constexpr const char* kAeAmrAac[] = {"AMR_NB", "AAC"};
constexpr const char* kAeAacAmr[] = {"AAC", "AMR_NB"};
constexpr const char* kAeWiiAvi[] = {"PCM_S16LE", "MP3"};
constexpr const char* kAeWiiMov[] = {"PCM_S16LE", "AAC"};
// OnOK copies the chosen encoder text into audioEncoder as is, and SelectSettingsInForce finds it
// again by exact string match.
constexpr const char* kAeAac[] = {"AAC"};
constexpr const char* kAeAc3[] = {"AC3"};
constexpr const char* kAeMp2[] = {"MP2"};
constexpr const char* kAeMp3[] = {"MP3"};
constexpr const char* kAeVorbis[] = {"VORBIS"};
constexpr const char* kAeFlac[] = {"FLAC"};
constexpr const char* kAePcmLe[] = {"PCM_S16LE"};
constexpr const char* kAePcmBe[] = {"PCM_S16BE"};
constexpr const char* kAeAu[] = {"PCM_S16BE", "PCM_ALAW", "PCM_MULAW"};
constexpr const char* kAeWav[] = {"PCM_S16LE", "PCM_ALAW", "PCM_MULAW"};
// WMA8, the starting text of every part built on this list, is its second item.
constexpr const char* kAeWma[] = {"WMA7", "WMA8"};

// Audio bit rates.
constexpr const char* kB10[] = {"32 kbps",  "48 kbps",  "64 kbps",  "80 kbps",  "96 kbps",
                                "128 kbps", "160 kbps", "192 kbps", "256 kbps", "320 kbps"};
// A view of the first eight texts of kB10, 32 kbps through 192 kbps, made without copying; 256 and
// 320 kbps fall outside it.
constexpr TextList kB8{kB10, 8};
// Unlike kB10, it has no 320 kbps and adds 448, 512 and 640 kbps. Used by the audio-only rows
// 90100 to 90104.
constexpr const char* kB12[] = {"32 kbps",  "48 kbps",  "64 kbps",  "80 kbps",
                                "96 kbps",  "128 kbps", "160 kbps", "192 kbps",
                                "256 kbps", "448 kbps", "512 kbps", "640 kbps"};
// A single 224 kbps item, for row 90011.
constexpr const char* kAbVcd[] = {"224 kbps"};
// Rows 91400 to 91403 start on 128 kbps, its last item.
constexpr const char* kAbLow[] = {"32 kbps", "48 kbps", "64 kbps", "96 kbps", "128 kbps"};

// Sample rates.
constexpr const char* kS5[] = {"22050 Hz", "24000 Hz", "32000 Hz", "44100 Hz", "48000 Hz"};
// Adds 72000 and 96000 Hz to the texts of kS5. Rows 90102, 90103, 90108, 90109, 90701 and 90702
// use it.
constexpr const char* kS7[] = {"22050 Hz", "24000 Hz", "32000 Hz", "44100 Hz",
                               "48000 Hz", "72000 Hz", "96000 Hz"};
constexpr const char* kS4[] = {"24000 Hz", "32000 Hz", "44100 Hz", "48000 Hz"};
// Begins with 44100 Hz, yet the part that uses it starts on 48000 Hz, its second item.
constexpr const char* kSrPsp[] = {"44100 Hz", "48000 Hz", "32000 Hz", "24000 Hz"};
constexpr const char* kSrDevice[] = {"44100 Hz", "48000 Hz"};
// The same two rates as kSrDevice in reverse order, for the parts that start on 48000 Hz.
constexpr const char* kSrHd[] = {"48000 Hz", "44100 Hz"};
// Row 90002 only, starting on 48000 Hz.
constexpr const char* kSrDv[] = {"48000 Hz", "32000 Hz"};
constexpr const char* kSr48[] = {"48000 Hz"};
constexpr const char* kSr441[] = {"44100 Hz"};
constexpr const char* kSrPhone[] = {"22050 Hz", "44100 Hz"};
// Rows 91000 to 91002 load it and start on 44100 Hz; it reaches down to 11025 Hz.
constexpr const char* kSrFlash[] = {"44100 Hz", "22050 Hz", "11025 Hz"};
constexpr const char* kSrNds[] = {"32000 Hz", "22050 Hz"};

// Channels.
constexpr const char* kC2LowerCase[] = {"1 Channel Mono", "2 Channel stereo"};

// The usual starting text of the channel lists. kAudioHandset uses a lower-case spelling instead,
// so that its default matches its own list's text.
constexpr const char* kStereo = "2 Channel Stereo";

// ---- audio parts ---------------------------------------------------------

constexpr AudioPart kAudioGeneral{
    {kAeMp3Mp2, "MP3"}, {kA7, "128 kbps"}, {kSrGeneral, "44100 Hz"}, {kC2, kStereo}};
// Many audio parts differ from kAudioGeneral only in the encoder list; this one adds PCM_S16LE and
// AC3 for row 90001.
constexpr AudioPart kAudioAvi{
    {kAeAvi, "MP3"}, {kA7, "128 kbps"}, {kSrGeneral, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioDivX{
    {kAeMp3Ac3, "MP3"}, {kA7, "128 kbps"}, {kSrGeneral, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioAac{
    {kAeAac, "AAC"}, {kA7, "128 kbps"}, {kSrGeneral, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioMov{
    {kAeAacMp3, "AAC"}, {kA7, "128 kbps"}, {kSrGeneral, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioMpeg1{
    {kAeMp2, "MP2"}, {kA7, "128 kbps"}, {kSrGeneral, "44100 Hz"}, {kC2, kStereo}};
// Row 90009 starts on 192 kbps and 48000 Hz, where most general parts start on 128 kbps and 44100
// Hz.
constexpr AudioPart kAudioMpeg2{
    {kAeMp2Ac3, "MP2"}, {kA7, "192 kbps"}, {kSrGeneral, "48000 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioRm{
    {kAeAc3, "AC3"}, {kA7, "128 kbps"}, {kSrGeneral, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioWmv{
    {kAeWma, "WMA8"}, {kA7, "128 kbps"}, {kSrGeneral, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioMkv{
    {kAeMkv, "MP3"}, {kA7, "128 kbps"}, {kSrGeneral, "44100 Hz"}, {kC2, kStereo}};
// Row 90002 loads kSrDv, so FillFromPreset puts only 48000 and 32000 Hz into the sample-rate list.
constexpr AudioPart kAudioDv{
    {kAePcmLe, "PCM_S16LE"}, {kA7, "128 kbps"}, {kSrDv, "48000 Hz"}, {kC2, kStereo}};
// Starts on AC3, so with that encoder selected, the channel list that RefreshAudioLists builds on
// show is kC3 at index 1.
constexpr AudioPart kAudioDvd{
    {kAeAc3Mp2, "AC3"}, {kA7, "192 kbps"}, {kSr48, "48000 Hz"}, {kC3, kStereo}};
// Loads single-item encoder, bit-rate and sample-rate lists for row 90011.
constexpr AudioPart kAudioVcd{
    {kAeMp2, "MP2"}, {kAbVcd, "224 kbps"}, {kSr441, "44100 Hz"}, {kCStereo, kStereo}};
constexpr AudioPart kAudioAppleTv{
    {kAeAac, "AAC"}, {kA7, "160 kbps"}, {kSrDevice, "44100 Hz"}, {kC2, kStereo}};

// The HD parts all start on 192 kbps and 48000 Hz from kSrHd, and all but kAudioHdWmv take
// channels from kC3.
constexpr AudioPart kAudioHdGeneral{
    {kAeMp3Mp2, "MP3"}, {kA7, "192 kbps"}, {kSrHd, "48000 Hz"}, {kC3, kStereo}};
constexpr AudioPart kAudioHdAvi{
    {kAeHdAvi, "MP3"}, {kA7, "192 kbps"}, {kSrHd, "48000 Hz"}, {kC3, kStereo}};
constexpr AudioPart kAudioHdDivX{
    {kAeMp3Ac3, "MP3"}, {kA7, "192 kbps"}, {kSrHd, "48000 Hz"}, {kC3, kStereo}};
constexpr AudioPart kAudioHdAac{
    {kAeAac, "AAC"}, {kA7, "192 kbps"}, {kSrHd, "48000 Hz"}, {kC3, kStereo}};
constexpr AudioPart kAudioHdMpeg2{
    {kAeAc3Mp2, "AC3"}, {kA7, "192 kbps"}, {kSrHd, "48000 Hz"}, {kC3, kStereo}};
constexpr AudioPart kAudioHdRm{
    {kAeAc3, "AC3"}, {kA7, "192 kbps"}, {kSrHd, "48000 Hz"}, {kC3, kStereo}};
constexpr AudioPart kAudioHdWmv{
    {kAeWma, "WMA8"}, {kA7, "192 kbps"}, {kSrHd, "48000 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioHdMkv{
    {kAeMkv, "MP3"}, {kA7, "192 kbps"}, {kSrHd, "48000 Hz"}, {kC3, kStereo}};

// AAC at 128 kbps, with kSrDevice's two rates, shared by dozens of device rows.
constexpr AudioPart kAudioDevice{
    {kAeAac, "AAC"}, {kA7, "128 kbps"}, {kSrDevice, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioDeviceMov{
    {kAeAacMp3, "AAC"}, {kA7, "128 kbps"}, {kSrDevice, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioDeviceWmv{
    {kAeWma, "WMA8"}, {kA7, "128 kbps"}, {kSrDevice, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioDeviceMp3{
    {kAeMp3Ac3, "MP3"}, {kA7, "128 kbps"}, {kSrDevice, "44100 Hz"}, {kC2, kStereo}};
// Used by rows 91204 to 91206 and 91505 to 91507.
constexpr AudioPart kAudioDeviceMpeg2{
    {kAeAc3Mp2, "AC3"}, {kA7, "192 kbps"}, {kSrHd, "48000 Hz"}, {kC3, kStereo}};
// Some Android handsets spell the stereo text in lower case.
constexpr AudioPart kAudioHandset{{kAeAac, "AAC"},
                                  {kA7, "128 kbps"},
                                  {kSrDevice, "44100 Hz"},
                                  {kC2LowerCase, "2 Channel stereo"}};

// The only part that starts on AMR_NB. On show, RefreshAudioLists sees that encoder and refills
// bit rate, sample rate and channels from kAbAmr, kSr8k and kCMono.
constexpr AudioPart kAudio3gpMono{
    {kAeAmrAac, "AMR_NB"}, {kAbAmr, "12.2 kbps"}, {kSr8k, "8000 Hz"}, {kCMono, "1 Channel Mono"}};
// Row 90801 shares its video part with 90800 and differs only in this part.
constexpr AudioPart kAudio3gpStereo{
    {kAeAac, "AAC"}, {kA7, "96 kbps"}, {kSrPhone, "22050 Hz"}, {kC2, kStereo}};
// Starts on AAC but can switch to AMR_NB, the second item of kAeAacAmr.
constexpr AudioPart kAudioBlackBerry3gp{
    {kAeAacAmr, "AAC"}, {kA7, "96 kbps"}, {kSrPhone, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioBlackBerryAvi{
    {kAeMp3, "MP3"}, {kA7, "128 kbps"}, {kSrPhone, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioPhone{
    {kAeAac, "AAC"}, {kA7, "96 kbps"}, {kSrPhone, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioPhoneWmv{
    {kAeWma, "WMA8"}, {kA7, "96 kbps"}, {kSrPhone, "44100 Hz"}, {kC2, kStereo}};

// Rows 91000 and 91001 start on MP3 at 44100 Hz.
constexpr AudioPart kAudioFlash{
    {kAeMp3, "MP3"}, {kA7, "128 kbps"}, {kSrFlash, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioF4v{
    {kAeAac, "AAC"}, {kA7, "128 kbps"}, {kSrFlash, "44100 Hz"}, {kC2, kStereo}};
// Apart from the audio-only parts of rows 90700 to 90703 and 90805, the only part using kB8; 128
// kbps is its sixth item.
constexpr AudioPart kAudioPsp{
    {kAeAac, "AAC"}, {kB8, "128 kbps"}, {kSrPsp, "48000 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioNds{
    {kAeMp2, "MP2"}, {kAbLow, "128 kbps"}, {kSrNds, "32000 Hz"}, {kC2, kStereo}};
// Starts on PCM_S16LE, the first encoder of its list. The part below for row 91405 differs only in
// offering AAC instead of MP3.
constexpr AudioPart kAudioWiiAvi{
    {kAeWiiAvi, "PCM_S16LE"}, {kA7, "128 kbps"}, {kSrGeneral, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioWiiMov{
    {kAeWiiMov, "PCM_S16LE"}, {kA7, "128 kbps"}, {kSrGeneral, "44100 Hz"}, {kC2, kStereo}};

// Audio-only rows.
constexpr AudioPart kAudioOnlyAac{
    {kAeAac, "AAC"}, {kB12, "192 kbps"}, {kS5, "48000 Hz"}, {kC2, kStereo}};
// Shares kB12 and kS5 with kAudioOnlyAac and differs only in the encoder.
constexpr AudioPart kAudioOnlyAc3{
    {kAeAc3, "AC3"}, {kB12, "192 kbps"}, {kS5, "48000 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioOnlyAiff{
    {kAePcmBe, "PCM_S16BE"}, {kB12, "128 kbps"}, {kS7, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioOnlyAu{
    {kAeAu, "PCM_S16BE"}, {kB12, "128 kbps"}, {kS7, "44100 Hz"}, {kC2, kStereo}};
// This part and the next five use kB10 and start on 128 kbps and 44100 Hz.
constexpr AudioPart kAudioOnlyMp2{
    {kAeMp2, "MP2"}, {kB10, "128 kbps"}, {kS5, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioOnlyMp3{
    {kAeMp3, "MP3"}, {kB10, "128 kbps"}, {kS5, "44100 Hz"}, {kC2, kStereo}};
// Channels come from kCStereo here, as in kAudioVcd and kAudioOnlyOgg8, instead of kC2; OnOK still
// parses the chosen text into the channel count.
constexpr AudioPart kAudioOnlyOgg{
    {kAeVorbis, "VORBIS"}, {kB10, "128 kbps"}, {kS5, "44100 Hz"}, {kCStereo, kStereo}};
constexpr AudioPart kAudioOnlyRa{
    {kAeAc3, "AC3"}, {kB10, "128 kbps"}, {kS7, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioOnlyWav{
    {kAeWav, "PCM_S16LE"}, {kB10, "128 kbps"}, {kS7, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioOnlyWma{
    {kAeWma, "WMA8"}, {kB10, "128 kbps"}, {kS4, "44100 Hz"}, {kC2, kStereo}};
// Matches kAudioOnlyOgg except that its bit rates come from kB8, which stop at 192 kbps.
constexpr AudioPart kAudioOnlyOgg8{
    {kAeVorbis, "VORBIS"}, {kB8, "128 kbps"}, {kS5, "44100 Hz"}, {kCStereo, kStereo}};
constexpr AudioPart kAudioOnlyFlac{
    {kAeFlac, "FLAC"}, {kB8, "128 kbps"}, {kS7, "44100 Hz"}, {kC2, kStereo}};
constexpr AudioPart kAudioOnlyWav8{
    {kAePcmLe, "PCM_S16LE"}, {kB8, "128 kbps"}, {kS7, "44100 Hz"}, {kC2, kStereo}};
// Used twice, by rows 90703 and 90805, which share a display name.
constexpr AudioPart kAudioOnlyWma8{
    {kAeWma, "WMA8"}, {kB8, "128 kbps"}, {kS4, "44100 Hz"}, {kC2, kStereo}};

// ---- video parts ---------------------------------------------------------

constexpr Choice kGeneralSize{kR9, "320*240"};
// Together with kGeneralSize and kGeneralBits, this makes up the video side of nine general parts,
// which then differ only in their encoder Choice.
constexpr Choice kGeneralRate{kF10, "29.97 fps"};
constexpr Choice kGeneralBits{kV12, "1000 kbps"};

constexpr VideoPart kVideoAsf{{kVeAsf, "MPEG4"}, kGeneralSize, kGeneralRate, kGeneralBits};
constexpr VideoPart kVideoAvi{{kVeAvi, "MPEG4"}, kGeneralSize, kGeneralRate, kGeneralBits};
// Every list of row 90002 is narrow, and kVDv's single item leaves no choice of video bit rate.
constexpr VideoPart kVideoDv{
    {kVeDv, "DVVIDEO"}, {kResDv, "720*480"}, {kFTv, "29.97 fps"}, {kVDv, "25000 kbps"}};
constexpr VideoPart kVideoDvd{
    {kVeMpeg2, "MPEG2VIDEO"}, {kResDvd, "720*480"}, {kFDvd, "29.97 fps"}, {kVDvd, "6000 kbps"}};
constexpr VideoPart kVideoDivX{{kVeDivX, "DivX"}, kGeneralSize, kGeneralRate, kGeneralBits};
constexpr VideoPart kVideoH264{{kVeH264, "H.264"}, kGeneralSize, kGeneralRate, kGeneralBits};
constexpr VideoPart kVideoMov{{kVeMov, "MPEG4"}, kGeneralSize, kGeneralRate, kGeneralBits};
constexpr VideoPart kVideoMp4{{kVeMpeg4H264, "MPEG4"}, kGeneralSize, kGeneralRate, kGeneralBits};
// Keeps the general size and bit rate but takes its frame rates from kFMpeg, which begins at
// 23.975 fps.
constexpr VideoPart kVideoMpeg1{
    {kVeMpeg1, "MPEG1VIDEO"}, kGeneralSize, {kFMpeg, "29.97 fps"}, kGeneralBits};
// Draws sizes from kR9 like the general parts, but starts on 720*480 and 4000 kbps.
constexpr VideoPart kVideoMpeg2{
    {kVeMpeg2, "MPEG2VIDEO"}, {kR9, "720*480"}, {kFMpeg, "29.97 fps"}, {kV12, "4000 kbps"}};
constexpr VideoPart kVideoRm{{kVeRm, "RV20"}, kGeneralSize, kGeneralRate, kGeneralBits};
constexpr VideoPart kVideoVcd{
    {kVeMpeg1, "MPEG1VIDEO"}, {kResVcd, "352*240"}, {kFTv, "29.97 fps"}, {kVVcd, "1150 kbps"}};
constexpr VideoPart kVideoWmv{{kVeWmv, "WMV2"}, kGeneralSize, kGeneralRate, kGeneralBits};
constexpr VideoPart kVideoMkv{{kVeMkv, "MPEG4"}, kGeneralSize, kGeneralRate, kGeneralBits};

// Rows 90200 and 90202 differ only in the encoder Choice.
constexpr VideoPart kVideoAppleTvH264{{kVeH264, "H.264"},
                                      {kResAppleTv, "720*480"},
                                      {kFDevice, "29.97 fps"},
                                      {kVAppleTv, "2500 kbps"}};
constexpr VideoPart kVideoAppleTvHd{
    {kVeH264, "H.264"}, {kResAppleTvHd, "1280*720"}, {kFDevice, "29.97 fps"}, {kVHd, "5000 kbps"}};
constexpr VideoPart kVideoAppleTvMpeg4{{kVeMpeg4, "MPEG4"},
                                       {kResAppleTv, "720*480"},
                                       {kFDevice, "29.97 fps"},
                                       {kVAppleTv, "2500 kbps"}};

// kHdSize and kHdRate serve every HD part for rows 90300 to 90310; kHdBits also feeds the console
// HD parts further down.
constexpr Choice kHdSize{kResHd, "1280*720"};
constexpr Choice kHdRate{kFDevice, "29.97 fps"};
constexpr Choice kHdBits{kVHd, "8000 kbps"};
constexpr VideoPart kVideoHdAsf{{kVeAsf, "WMV2"}, kHdSize, kHdRate, kHdBits};
constexpr VideoPart kVideoHdAvi{{kVeHdAvi, "MPEG4"}, kHdSize, kHdRate, kHdBits};
constexpr VideoPart kVideoHdDivX{{kVeDivX, "DivX"}, kHdSize, kHdRate, kHdBits};
constexpr VideoPart kVideoHdH264{{kVeH264, "H.264"}, kHdSize, kHdRate, kHdBits};
// Starts on H.264, the second item of kVeMpeg4H264, while kVideoMp4 starts on the first.
constexpr VideoPart kVideoHdMov{{kVeMpeg4H264, "H.264"}, kHdSize, kHdRate, kHdBits};
constexpr VideoPart kVideoHdTs{{kVeTs, "MPEG2VIDEO"}, kHdSize, kHdRate, kHdBits};
constexpr VideoPart kVideoHdPs{{kVeMpeg2, "MPEG2VIDEO"}, kHdSize, kHdRate, kHdBits};
constexpr VideoPart kVideoHdMpeg4{{kVeMpeg4, "MPEG4"}, kHdSize, kHdRate, kHdBits};
constexpr VideoPart kVideoHdRm{{kVeRm, "RV20"}, kHdSize, kHdRate, kHdBits};
constexpr VideoPart kVideoHdWmv{{kVeWmv, "WMV2"}, kHdSize, kHdRate, kHdBits};
// Starts on a bit rate its list does not offer: the list shows no selection.
constexpr VideoPart kVideoHdMkv{{kVeMpeg4H264, "MPEG4"}, kHdSize, kHdRate, {kVHd, "1000 kbps"}};

// Holds the same list and text as kHdRate; the handheld and console parts use it.
constexpr Choice kDeviceRate{kFDevice, "29.97 fps"};
constexpr Choice kPortableBits{kVPortable, "768 kbps"};
// kTvSize and kTvBits make up the TV variants, rows 90401, 90403, 90407 and 90409, which start on
// 640*480 and 1500 kbps.
constexpr Choice kTvSize{kResTv, "640*480"};
constexpr Choice kTvBits{kVPortable, "1500 kbps"};
constexpr VideoPart kVideoIpodH264{
    {kVeH264, "H.264"}, {kResIpod, "320*240"}, kDeviceRate, kPortableBits};
constexpr VideoPart kVideoIpodH264Tv{{kVeH264, "H.264"}, kTvSize, kDeviceRate, kTvBits};
constexpr VideoPart kVideoIpodMpeg4{
    {kVeMpeg4, "MPEG4"}, {kResIpod, "320*240"}, kDeviceRate, kPortableBits};
constexpr VideoPart kVideoIpodMpeg4Tv{{kVeMpeg4, "MPEG4"}, kTvSize, kDeviceRate, kTvBits};
constexpr VideoPart kVideoNanoH264{
    {kVeH264, "H.264"}, {kResNano, "376*240"}, kDeviceRate, kPortableBits};
constexpr VideoPart kVideoNanoMpeg4{
    {kVeMpeg4, "MPEG4"}, {kResNano, "376*240"}, kDeviceRate, kPortableBits};
constexpr VideoPart kVideoTouchH264{
    {kVeH264, "H.264"}, {kResTouch, "480*320"}, kDeviceRate, kPortableBits};
constexpr VideoPart kVideoTouchMpeg4{
    {kVeMpeg4, "MPEG4"}, {kResTouch, "480*320"}, kDeviceRate, kPortableBits};

// Rows 90500, 90502 and 90503 start on 1024*768 and 2000 kbps from kV12, while row 90501 starts on
// 1280*720 and 4000 kbps.
constexpr VideoPart kVideoIpadH264{
    {kVeH264, "H.264"}, {kResIpad, "1024*768"}, kDeviceRate, {kV12, "2000 kbps"}};
constexpr VideoPart kVideoIpadHd{
    {kVeH264, "H.264"}, {kResIpadHd, "1280*720"}, kDeviceRate, {kVHd, "4000 kbps"}};
constexpr VideoPart kVideoIpadMpeg4{
    {kVeMpeg4, "MPEG4"}, {kResIpad, "1024*768"}, kDeviceRate, {kV12, "2000 kbps"}};
constexpr VideoPart kVideoIpadMov{
    {kVeH264Mpeg4, "H.264"}, {kResIpad, "1024*768"}, kDeviceRate, {kV12, "2000 kbps"}};

constexpr VideoPart kVideoIphoneMpeg4{
    {kVeMpeg4, "MPEG4"}, {kResTouch, "480*320"}, kDeviceRate, kPortableBits};
constexpr VideoPart kVideoIphoneH264{
    {kVeH264, "H.264"}, {kResTouch, "480*320"}, kDeviceRate, kPortableBits};
constexpr VideoPart kVideoIphoneHd{
    {kVeH264, "H.264"}, {kResIphone4, "960*640"}, kDeviceRate, {kVPortable, "2500 kbps"}};

constexpr Choice kPhoneRate{kFBare10, "15.0 fps"};
// Shared by rows 90800 and 90801. On show, their size list is refilled with kRes3gp or kH263Sizes,
// at index 2 either way.
constexpr VideoPart kVideo3gp{
    {kVe3gp, "H.263"}, {kRes3gp, "176*144"}, kPhoneRate, {kVPhone, "128 kbps"}};
constexpr VideoPart kVideoBlackBerry3gp{
    {kVeBlackBerry, "MPEG4"}, {kRes3gp, "320*240"}, kPhoneRate, {kVPhone, "384 kbps"}};
constexpr VideoPart kVideoBlackBerryAvi{
    {kVeBlackBerry, "MPEG4"}, {kRes3gp, "320*240"}, kPhoneRate, {kVPhone, "512 kbps"}};
constexpr VideoPart kVideoBlackBerryMp4{
    {kVeMpeg4, "MPEG4"}, {kResBlackBerry, "480*360"}, kPhoneRate, {kVPhone, "512 kbps"}};
constexpr VideoPart kVideoPhoneWmv{
    {kVeWmv, "WMV2"}, {kResBlackBerry, "320*240"}, kPhoneRate, {kVPhone, "384 kbps"}};

// kHandsetBits and kPlayerBits both hold kVPlayer at 768 kbps.
constexpr Choice kHandsetBits{kVPlayer, "768 kbps"};
constexpr VideoPart kVideoAndroid{
    {kVeMpeg4H264, "MPEG4"}, {kResAndroid, "480*320"}, kDeviceRate, kHandsetBits};
constexpr VideoPart kVideoHtc{{kVeMpeg4, "MPEG4"}, {kResHtc, "480*320"}, kDeviceRate, kHandsetBits};
constexpr VideoPart kVideoSmallPhone{
    {kVeMpeg4, "MPEG4"}, {kResSmallPhone, "320*240"}, kDeviceRate, {kVPlayer, "512 kbps"}};
constexpr VideoPart kVideoWidePhone{
    {kVeMpeg4, "MPEG4"}, {kResWidePhone, "854*480"}, kDeviceRate, {kVPlayer, "1200 kbps"}};

constexpr Choice kFlashRate{kFBare10, "29.97 fps"};
// Rows 91000 and 91001 share this part, with FLV as the only video encoder.
constexpr VideoPart kVideoFlv{
    {kVeFlv, "FLV"}, {kResFlash, "320*240"}, kFlashRate, {kV12, "512 kbps"}};
constexpr VideoPart kVideoF4v{
    {kVeH264, "H.264"}, {kResFlash, "640*480"}, kFlashRate, {kV12, "1000 kbps"}};

constexpr Choice kPlayerBits{kVPlayer, "768 kbps"};
// The Archos rows start on values their lists do not offer: no selection.
constexpr VideoPart kVideoArchosH264{
    {kVeH264, "H.264"}, {kResArchos, "720*480"}, kDeviceRate, {kVPlayer, "2500 kbps"}};
constexpr VideoPart kVideoArchosMpeg4{
    {kVeH264, "MPEG4"}, {kResArchos, "720*480"}, kDeviceRate, {kVPlayer, "1500 kbps"}};
constexpr VideoPart kVideoArchosWmv{
    {kVeWmv, "WMV2"}, {kResArchos, "720*480"}, kDeviceRate, {kVPlayer, "1500 kbps"}};
// Rows 91103 to 91108 share kDeviceRate and kPlayerBits and differ in encoder or size list.
constexpr VideoPart kVideoZenH264{
    {kVeH264, "H.264"}, {kResZen, "320*240"}, kDeviceRate, kPlayerBits};
constexpr VideoPart kVideoZenMpeg4{
    {kVeMpeg4, "MPEG4"}, {kResZen, "320*240"}, kDeviceRate, kPlayerBits};
constexpr VideoPart kVideoZenWmv{{kVeWmv, "WMV2"}, {kResZen, "320*240"}, kDeviceRate, kPlayerBits};
constexpr VideoPart kVideoIriverH264{
    {kVeH264, "H.264"}, {kResIriver, "320*240"}, kDeviceRate, kPlayerBits};
constexpr VideoPart kVideoIriverMpeg4{
    {kVeMpeg4, "MPEG4"}, {kResIriver, "320*240"}, kDeviceRate, kPlayerBits};
constexpr VideoPart kVideoIriverWmv{
    {kVeWmv, "WMV2"}, {kResIriver, "320*240"}, kDeviceRate, kPlayerBits};

// Standard-definition console parts start on 720*480 from kResTv at kConsoleBits' 2000 kbps. HD
// ones start on 1280*720 from kResHdTv at kHdBits' 8000 kbps.
constexpr Choice kConsoleSize{kResTv, "720*480"};
constexpr Choice kConsoleHdSize{kResHdTv, "1280*720"};
constexpr Choice kConsoleBits{kV12, "2000 kbps"};
constexpr VideoPart kVideoConsoleH264{{kVeH264, "H.264"}, kConsoleSize, kDeviceRate, kConsoleBits};
constexpr VideoPart kVideoConsoleDivX{{kVeDivX, "DivX"}, kConsoleSize, kDeviceRate, kConsoleBits};
// The only standard-definition console part that starts on 4000 kbps instead of kConsoleBits.
constexpr VideoPart kVideoConsoleMpeg2{
    {kVeMpeg2, "MPEG2VIDEO"}, kConsoleSize, kDeviceRate, {kV12, "4000 kbps"}};
constexpr VideoPart kVideoConsoleMpeg4{
    {kVeMpeg4, "MPEG4"}, kConsoleSize, kDeviceRate, kConsoleBits};
constexpr VideoPart kVideoConsoleWmv{{kVeWmv, "WMV2"}, kConsoleSize, kDeviceRate, kConsoleBits};
constexpr VideoPart kVideoConsoleHdH264{{kVeH264, "H.264"}, kConsoleHdSize, kDeviceRate, kHdBits};
constexpr VideoPart kVideoConsoleHdDivX{{kVeDivX, "DivX"}, kConsoleHdSize, kDeviceRate, kHdBits};
constexpr VideoPart kVideoConsoleHdMpeg2{
    {kVeMpeg2, "MPEG2VIDEO"}, kConsoleHdSize, kDeviceRate, kHdBits};
constexpr VideoPart kVideoConsoleHdTs{{kVeTs, "MPEG2VIDEO"}, kConsoleHdSize, kDeviceRate, kHdBits};
constexpr VideoPart kVideoConsoleHdMpeg4{{kVeMpeg4, "MPEG4"}, kConsoleHdSize, kDeviceRate, kHdBits};
constexpr VideoPart kVideoConsoleHdWmv{{kVeWmv, "WMV2"}, kConsoleHdSize, kDeviceRate, kHdBits};

// kPspRate and kPspBits are shared by all four rows 91300 to 91303, which differ in encoder or
// size list.
constexpr Choice kPspRate{kFPsp, "29.97 fps"};
constexpr Choice kPspBits{kVPsp, "768 kbps"};
constexpr VideoPart kVideoPsp{{kVeH264, "H.264"}, {kResPsp, "480*272"}, kPspRate, kPspBits};
constexpr VideoPart kVideoPspTv{{kVeH264, "H.264"}, {kResPspTv, "720*480"}, kPspRate, kPspBits};
constexpr VideoPart kVideoPspOld{{kVeH264, "H.264"}, {kResPspOld, "480*272"}, kPspRate, kPspBits};
constexpr VideoPart kVideoPspMpeg4{
    {kVeMpeg4, "MPEG4"}, {kResPspMpeg4, "320*240"}, kPspRate, kPspBits};

// Shared by the four rows 91400 to 91403, whose lists and defaults are all alike.
constexpr VideoPart kVideoNds{
    {kVeMpeg1, "MPEG1VIDEO"}, {kResNds, "256*192"}, {kFNds, "20.0 fps"}, {kVNds, "256 kbps"}};
// On show, rows 91404 and 91405 get kResTv at index 1, or kH263Sizes at index 2 once H.263 is
// chosen.
constexpr VideoPart kVideoWii{
    {kVeWii, "M-JPEG"}, {kResTv, "640*480"}, kDeviceRate, {kV12, "2000 kbps"}};

// This part and the next two share kDeviceRate and kPlayerBits and serve rows 91600 to 91602.
constexpr VideoPart kVideoZuneWmv{
    {kVeWmv, "WMV2"}, {kResZune, "320*240"}, kDeviceRate, kPlayerBits};
constexpr VideoPart kVideoZuneH264{
    {kVeH264, "H.264"}, {kResZune, "320*240"}, kDeviceRate, kPlayerBits};
constexpr VideoPart kVideoZuneMpeg4{
    {kVeMpeg4, "MPEG4"}, {kResZune, "320*240"}, kDeviceRate, kPlayerBits};

// ---- the rows, in ascending id order ---------------------------------------

constexpr FormatPreset kPresets[] = {
    // 0: general video formats
    Video(90000, "ASF - Advanced Streaming Format(*.asf)", kVideoAsf, kAudioGeneral),
    Video(90001, "AVI - Audio-Video Interleaved(*.avi)", kVideoAvi, kAudioAvi),
    Video(90002, "DV - Digital Video Format(*.dv)", kVideoDv, kAudioDv),
    Video(90003, "DVD -Video(*.vob)", kVideoDvd, kAudioDvd),
    Video(90004, "DivX -Video(*.avi)", kVideoDivX, kAudioDivX),
    Video(90005, "H.264 - AVC Video(*.mp4)", kVideoH264, kAudioAac),
    Video(90006, "MOV - QuickTime Video(*.mov)", kVideoMov, kAudioMov),
    Video(90007, "MP4 -MPEG-4 Video(*.mp4)", kVideoMp4, kAudioAac),
    Video(90008, "MPEG-1 - Video(*.mpg)", kVideoMpeg1, kAudioMpeg1),
    Video(90009, "MPEG-2 - Video(*.mpg)", kVideoMpeg2, kAudioMpeg2),
    Video(90010, "RM -Real Video(*.rm)", kVideoRm, kAudioRm),
    Video(90011, "VCD -Video(*.mpg)", kVideoVcd, kAudioVcd),
    Video(90012, "WMV -Windows Media Video(*.wmv)", kVideoWmv, kAudioWmv),
    Video(90013, "MKV -Matroska Video(*.mkv)", kVideoMkv, kAudioMkv),
    // 1: general audio formats
    Audio(90100, "AAC -Advanced Audio Codec(*.aac)", kAudioOnlyAac),
    Audio(90101, "AC3 -Dolby Digital AC-3(*.ac3)", kAudioOnlyAc3),
    Audio(90102, "AIFF - Audio Interchange File Format(*.aiff)", kAudioOnlyAiff),
    Audio(90103, "AU - SUN AU Format(*.au)", kAudioOnlyAu),
    Audio(90104, "M4A - MPEG-4 Audio(*.m4a)", kAudioOnlyAac),
    Audio(90105, "MP2 - MPEG Layer-2 Audio(*.MP2)", kAudioOnlyMp2),
    Audio(90106, "MP3 - MPEG Layer-3 Audio(*.MP3)", kAudioOnlyMp3),
    Audio(90107, "OGG -Ogg Vorbis Audio(*.ogg)", kAudioOnlyOgg),
    Audio(90108, "RA -Real Audio(*.ra)", kAudioOnlyRa),
    Audio(90109, "WAV -Waveform Audio(*.wav)", kAudioOnlyWav),
    Audio(90110, "WMA -Windows Media Audio(*.wma)", kAudioOnlyWma),
    // 2: Apple TV
    Video(90200, "Apple TV - H.264 Video(*.MP4)", kVideoAppleTvH264, kAudioAppleTv),
    Video(90201, "Apple TV - H.264 HD Video(*.MP4)", kVideoAppleTvHd, kAudioAppleTv),
    Video(90202, "Apple TV - MPEG4 Video(*.MP4)", kVideoAppleTvMpeg4, kAudioAppleTv),
    // 3: HD video
    Video(90300, "HD - ASF Video(*.asf)", kVideoHdAsf, kAudioHdGeneral),
    Video(90301, "HD - AVI Video(*.avi)", kVideoHdAvi, kAudioHdAvi),
    Video(90302, "HD - DivX Video(*.avi)", kVideoHdDivX, kAudioHdDivX),
    Video(90303, "HD - H.264 Video(*.mp4)", kVideoHdH264, kAudioHdAac),
    Video(90304, "HD - MOV Video(*.mov)", kVideoHdMov, kAudioHdAac),
    Video(90305, "HD MPEG2-TS Video(*.ts)", kVideoHdTs, kAudioHdMpeg2),
    Video(90306, "HD - MPEG2-PS HD Video(*.mpg)", kVideoHdPs, kAudioHdMpeg2),
    Video(90307, "HD - MPEG4 Video(*.mp4)", kVideoHdMpeg4, kAudioHdAac),
    Video(90308, "HD - RM Video(*.rm)", kVideoHdRm, kAudioHdRm),
    Video(90309, "HD - WMV Video(*.wmv)", kVideoHdWmv, kAudioHdWmv),
    Video(90310, "HD - MKV Video(*.mkv)", kVideoHdMkv, kAudioHdMkv),
    // 4: iPod
    Video(90400, "iPod H.264(*.mp4)", kVideoIpodH264, kAudioDevice),
    Video(90401, "iPod H.264 for TV(*.mp4)", kVideoIpodH264Tv, kAudioDevice),
    Video(90402, "iPod MPEG4 Video(*.MP4)", kVideoIpodMpeg4, kAudioDevice),
    Video(90403, "iPod MPEG4 Video for TV(*.MP4)", kVideoIpodMpeg4Tv, kAudioDevice),
    Video(90404, "iPod nano5 H.264 Video(*.MP4)", kVideoNanoH264, kAudioDevice),
    Video(90405, "iPod nano5 MPEG4 Video(*.MP4)", kVideoNanoMpeg4, kAudioDevice),
    Video(90406, "iPod touch H.264 Video(*.MP4)", kVideoTouchH264, kAudioDevice),
    Video(90407, "iPod touch H.264 Video for TV(*.MP4)", kVideoIpodH264Tv, kAudioDevice),
    Video(90408, "iPod touch MPEG4(*.mp4)", kVideoTouchMpeg4, kAudioDevice),
    Video(90409, "iPod touch MPEG4 for TV(*.mp4)", kVideoIpodMpeg4Tv, kAudioDevice),
    // 5: iPad
    Video(90500, "iPad Video H.264(*.mp4)", kVideoIpadH264, kAudioDevice),
    Video(90501, "iPad HD Video(*.mp4)", kVideoIpadHd, kAudioDevice),
    Video(90502, "iPad Video MPEG4(*.MP4)", kVideoIpadMpeg4, kAudioDevice),
    Video(90503, "iPad QuickTime(*.mov)", kVideoIpadMov, kAudioDeviceMov),
    // 6: iPhone
    Video(90600, "iPhone 3GS MPEG4 Video(*.mp4)", kVideoIphoneMpeg4, kAudioDevice),
    Video(90601, "iPhone 3GS H.264 Video(*.mp4)", kVideoIphoneH264, kAudioDevice),
    Video(90602, "iPhone 3G MPEG-4 Video(*.mp4)", kVideoIphoneMpeg4, kAudioDevice),
    Video(90603, "iPhone 3G H.264 Video(*.mp4)", kVideoIphoneH264, kAudioDevice),
    Video(90604, "iPhone HD 4G Video(*.mp4)", kVideoIphoneHd, kAudioDevice),
    Video(90605, "iPhone MPEG-4 Video(*.mp4)", kVideoIphoneMpeg4, kAudioDevice),
    Video(90606, "iPhone H.264 Video(*.mp4)", kVideoIphoneH264, kAudioDevice),
    // 7: further audio formats
    Audio(90700, "OGG - Ogg Vorbis Audio(*.ogg)", kAudioOnlyOgg8),
    Audio(90701, "FLAC -Free Lossless Audio Codec(*.flac)", kAudioOnlyFlac),
    Audio(90702, "WAV -Waveform Audio(*.wav)", kAudioOnlyWav8),
    Audio(90703, "WMA -Windows Media Audio(*.wma)", kAudioOnlyWma8),
    // 8: 3GP and BlackBerry phones
    Video(90800, "3GP -3GP Mobile Phone 3GP - Mono(*.3gp)", kVideo3gp, kAudio3gpMono),
    Video(90801, "3GP -3GP Mobile Phone 3GP - Stereo(*.3gp)", kVideo3gp, kAudio3gpStereo),
    Video(90802, "3GP - BlackBerry 3GP Video(*.3gp)", kVideoBlackBerry3gp, kAudioBlackBerry3gp),
    Video(90803, "BlackBerry AVI Video(*.avi)", kVideoBlackBerryAvi, kAudioBlackBerryAvi),
    Video(90804, "BlackBerry MPEG4 Video(*.mp4)", kVideoBlackBerryMp4, kAudioPhone),
    Audio(90805, "WMA -Windows Media Audio(*.wma)", kAudioOnlyWma8),
    Video(90806, "WMV -Windows Media Video(*.wmv)", kVideoPhoneWmv, kAudioPhoneWmv),
    // 9: Android phones
    Video(90900, "Android - MPEG4 Video(*.mp4)", kVideoAndroid, kAudioDevice),
    Video(90901, "HTC G2 Magic - MPEG4 Video(*.mp4)", kVideoHtc, kAudioHandset),
    Video(90902, "HTC Hero - MPEG4 Video(*.mp4)", kVideoHtc, kAudioHandset),
    Video(90903, "HTC Tattoo - MPEG4 Video(*.mp4)", kVideoSmallPhone, kAudioHandset),
    Video(90904, "Motorola CLIQ - MPEG4 Video(*.mp4)", kVideoHtc, kAudioHandset),
    Video(90905, "Motorola Droid - MPEG4 Video(*.mp4)", kVideoWidePhone, kAudioHandset),
    Video(90906, "Nexus One - MPEG4 Video(*.mp4)", kVideoWidePhone, kAudioHandset),
    Video(90907, "SamSung i7500 - MPEG4 Video(*.mp4)", kVideoHtc, kAudioHandset),
    // 10: Flash
    Video(91000, "FLV-Flash Video(*.flv)", kVideoFlv, kAudioFlash),
    Video(91001, "SWF -SWF Format(*.swf)", kVideoFlv, kAudioFlash),
    Video(91002, "F4V-F4V Format(*.flv)", kVideoF4v, kAudioF4v),
    // 11: portable players
    Video(91100, "Archos H.264 Video(*.mp4)", kVideoArchosH264, kAudioDevice),
    Video(91101, "Archos MPEG4 Video(*.mp4)", kVideoArchosMpeg4, kAudioDevice),
    Video(91102, "Archos WMV Video(*.wmv)", kVideoArchosWmv, kAudioDeviceWmv),
    Video(91103, "Creative ZEN H.264 Video(*.mp4)", kVideoZenH264, kAudioDevice),
    Video(91104, "Creative ZEN MPEG4 Video(*.mp4)", kVideoZenMpeg4, kAudioDevice),
    Video(91105, "Creative ZEN WMV Video(*.wmv)", kVideoZenWmv, kAudioDeviceWmv),
    Video(91106, "iRiver H.264 Video(*.mp4)", kVideoIriverH264, kAudioDevice),
    Video(91107, "iRiver MPEG4 Video(*.mp4)", kVideoIriverMpeg4, kAudioDevice),
    Video(91108, "iRiver WMV Video(*.wmv)", kVideoIriverWmv, kAudioDeviceWmv),
    // 12: PS3
    Video(91200, "PS3 H.264 Video(*.mp4)", kVideoConsoleH264, kAudioDevice),
    Video(91201, "PS3 DivX Video(*.avi)", kVideoConsoleDivX, kAudioDeviceMp3),
    Video(91202, "PS3 DivX HD Video(*.avi)", kVideoConsoleHdDivX, kAudioDeviceMp3),
    Video(91203, "PS3 H.264 HD Video(*.mp4)", kVideoConsoleHdH264, kAudioDevice),
    Video(91204, "PS3 MPEG2 Video(*.mpg)", kVideoConsoleMpeg2, kAudioDeviceMpeg2),
    Video(91205, "PS3 MPEG2-PS HD Video(*.mpg)", kVideoConsoleHdMpeg2, kAudioDeviceMpeg2),
    Video(91206, "PS3 MPEG2-TS HD Video(*.ts)", kVideoConsoleHdTs, kAudioDeviceMpeg2),
    Video(91207, "PS3 WMV Video(*.wmv)", kVideoConsoleWmv, kAudioDeviceWmv),
    Video(91208, "PS3 WMV HD Video(*.wmv)", kVideoConsoleHdWmv, kAudioDeviceWmv),
    // 13: PSP
    Psp(91300, "PSP H.264 Video(*.MP4)", kVideoPsp, kAudioPsp),
    Psp(91301, "PSP H.264 Video for TV(*.MP4)", kVideoPspTv, kAudioPsp),
    Psp(91302, "PSP H.264 Video for firmware 2.00 and above(*.MP4)", kVideoPspOld, kAudioPsp),
    Psp(91303, "PSP MPEG4 Video(*.MP4)", kVideoPspMpeg4, kAudioPsp),
    // 14: NDS and Wii
    Video(91400, "NDS - DPG Video(*.dpg)", kVideoNds, kAudioNds),
    Video(91401, "NDS - DPG2 Video(*.dpg)", kVideoNds, kAudioNds),
    Video(91402, "NDS - DPG3 Video(*.dpg)", kVideoNds, kAudioNds),
    Video(91403, "NDS - DPG3 Video(*.dpg)", kVideoNds, kAudioNds),
    Video(91404, "Wii - AVI Video(*.avi)", kVideoWii, kAudioWiiAvi),
    Video(91405, "Wii - MOV Video(*.mov)", kVideoWii, kAudioWiiMov),
    // 15: Xbox360
    Video(91500, "Xbox360 WMV Video(*.wmv)", kVideoConsoleWmv, kAudioDeviceWmv),
    Video(91501, "Xbox360 DivX HD Video(*.avi)", kVideoConsoleHdDivX, kAudioDeviceMp3),
    Video(91502, "Xbox360 DivX Video(*.avi)", kVideoConsoleDivX, kAudioDeviceMp3),
    Video(91503, "Xbox360 H.264 HD Video(*.mp4)", kVideoConsoleHdH264, kAudioDevice),
    Video(91504, "Xbox360 H.264 Video(*.mp4)", kVideoConsoleH264, kAudioDevice),
    Video(91505, "Xbox360 MPEG2 Video(*.mpg)", kVideoConsoleMpeg2, kAudioDeviceMpeg2),
    Video(91506, "Xbox360 MPEG2-PS HD Video(*.mpg)", kVideoConsoleHdMpeg2, kAudioDeviceMpeg2),
    Video(91507, "Xbox360 MPEG2-TS HD Video(*.ts)", kVideoConsoleHdTs, kAudioDeviceMpeg2),
    Video(91508, "Xbox360 MPEG4 HD Video(*.mp4)", kVideoConsoleHdMpeg4, kAudioDevice),
    Video(91509, "Xbox360 MPEG4 Video(*.mp4)", kVideoConsoleMpeg4, kAudioDevice),
    Video(91510, "Xbox360 WMV HD Video(*.wmv)", kVideoConsoleHdWmv, kAudioDeviceWmv),
    // 16: ZUNE
    Video(91600, "ZUNE WMV Video(*.wmv)", kVideoZuneWmv, kAudioDeviceWmv),
    Video(91601, "ZUNE H.264 Video(*.mp4)", kVideoZuneH264, kAudioDevice),
    Video(91602, "ZUNE MPEG4 Video(*.mp4)", kVideoZuneMpeg4, kAudioDevice),
};

// The strict comparison also rejects a repeated id, so each id names one row; the check runs at
// compile time.
constexpr bool IdsAscend() {
    for (std::size_t i = 1; i < std::size(kPresets); ++i) {
        if (kPresets[i - 1].id >= kPresets[i].id) return false;
    }
    return true;
}
// A row added out of order fails the build here instead of leaving Find unable to reach it.
static_assert(IdsAscend(), "Find relies on ascending ids");

}  // namespace

// lower_bound returns the first row whose id is not below `id`, and the equality test turns a near
// miss into nullptr. Example: 90106 finds its row, while 90111 lands on 90200 and 0 lands on
// 90000; neither is equal, so both give nullptr, as does 99999, which reaches the end.
const FormatPreset* PresetCatalogue::Find(int32_t id) {
    const auto* end = std::end(kPresets);
    const auto* found =
        std::lower_bound(std::begin(kPresets), end, id,
                         [](const FormatPreset& row, int32_t wanted) { return row.id < wanted; });
    return found != end && found->id == id ? found : nullptr;
}

// The span covers the whole table in ascending id order. The rows are static, so this span and the
// pointers Find returns stay valid for the whole run.
std::span<const FormatPreset> PresetCatalogue::All() {
    return kPresets;
}
