#include "AVConvert.h"

#include <algorithm>
#include <utility>

#include "AudioTimeline.h"
#include "EncoderChoice.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "PathProblems.h"
#include "PathRules.h"
#include "ScannedMp3Length.h"

namespace {

const char* const kCutExtension = ".mp3";

}  // namespace

AVConvert::AVConvert() = default;

AVConvert::~AVConvert() {
    // The worker holds a pointer to this object; it must end first. The
    // holders then release whatever a worker left behind.
    WaitForWorker();
}

void AVConvert::StartWorker(void (*worker)(AVConvert*)) {
    m_workerRunning = true;
    m_worker = std::thread([this, worker] {
        worker(this);
        {
            const std::lock_guard<std::mutex> lock(m_workerEndMutex);
            m_workerRunning = false;
        }
        m_workerEnd.notify_all();
    });
}

bool AVConvert::AwaitWorkerEnd(std::chrono::milliseconds most) {
    std::unique_lock<std::mutex> lock(m_workerEndMutex);
    return m_workerEnd.wait_for(lock, most, [this] { return !m_workerRunning.load(); });
}

void AVConvert::ResetProgress(int entries) {
    m_entryReasons.assign(size_t(entries), std::string());
    m_entrySeconds.assign(size_t(entries), 0.0);
    m_currentIndex = -1;
    m_stopRequested = false;
    m_percent = 0;
    // How the last job was made says nothing about this one.
    m_lossless = false;
    m_reencodeReason.clear();
    m_framesCopied = m_framesEncoded = 0;
}

void AVConvert::Start(const CutJob& job) {
    // A stopped job may still be writing its last file.
    WaitForWorker();
    m_fileCount = 1;
    m_selectedCount = 0;
    m_inputPaths = {job.input};
    // A name without an extension leaves the output path empty; the worker
    // then fails the entry.
    m_outputPaths = {OutputPathFor(job.outputFolder,
                                   job.outputName.empty() ? job.input : job.outputName,
                                   kCutExtension)
                         .value_or("")};
    m_clipStart[0] = job.startSeconds;
    m_clipEnd[0] = job.endSeconds;
    m_clipLength[0] = job.endSeconds - job.startSeconds;
    m_videoOutputEnabled = false;
    m_audioCodecId = kCodecIdMp3;
    m_frameCopyAllowed = job.frameCopyAllowed;
    m_cutKeepsSourceSettings = !job.encoding;
    m_cutFades = job.fades;
    m_cutTags = job.tags;
    if (job.encoding) {
        m_audioBitRate = job.encoding->bitRate;
        m_audioSampleRate = job.encoding->sampleRate;
        m_audioChannels = job.encoding->channels;
    }
    ResetProgress(1);
    StartWorker(&CutWorker);
}

bool AVConvert::Start(const JoinJob& job) {
    WaitForWorker();
    const int count = std::clamp<int>(int(job.rows.size()), 0, kMaxJobEntries);
    std::vector<std::string> outputs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string& input = job.rows[size_t(i)].input;
        if (input.empty()) continue;
        const std::optional<std::string> output =
            OutputPathFor(job.outputFolder, input, job.extension);
        if (!output) {
            // A checked file without an extension abandons the join.
            m_entryReasons.assign(size_t(count), std::string());
            m_entryReasons[size_t(i)] = input + ": the path names no file";
            return false;
        }
        outputs[size_t(i)] = *output;
    }

    m_fileCount = count;
    m_selectedCount = 0;
    m_cutTags.clear();
    m_inputPaths.assign(size_t(count), std::string());
    m_outputPaths = std::move(outputs);
    m_joinTotalSeconds = 0;
    for (int i = 0; i < count; ++i) {
        const JoinRow& row = job.rows[size_t(i)];
        if (row.input.empty()) continue;
        ++m_selectedCount;
        m_inputPaths[size_t(i)] = row.input;
        m_clipStart[size_t(i)] = row.startSeconds;
        m_clipEnd[size_t(i)] = row.endSeconds;
        // The total is truncated to whole seconds after every row.
        m_joinTotalSeconds = int32_t(row.endSeconds - row.startSeconds + m_joinTotalSeconds);
    }
    m_videoOutputEnabled = false;
    m_audioCodecId = kCodecIdMp3;
    const JobEncoding encoding = job.encoding.value_or(JobEncoding{});
    m_audioBitRate = encoding.bitRate;
    m_audioSampleRate = encoding.sampleRate;
    m_audioChannels = encoding.channels;
    m_joinKeepsSourceSettings = !job.encoding;
    m_frameCopyAllowed = job.frameCopyAllowed;
    m_joinCrossfade = job.crossfadeSeconds;
    // Each overlap shortens the output; the progress counts to its real end.
    if (m_selectedCount > 1 && job.crossfadeSeconds > 0)
        m_joinTotalSeconds =
            std::max(0, int32_t(m_joinTotalSeconds - (m_selectedCount - 1) * job.crossfadeSeconds));
    ResetProgress(count);
    StartWorker(&JoinWorker);
    return true;
}

void AVConvert::WaitForWorker() {
    if (m_worker.joinable()) m_worker.join();
}

int AVConvert::EntryCount() const {
    return std::clamp<int32_t>(m_fileCount, 0, kMaxJobEntries);
}

std::string AVConvert::InputPathAt(int index) const {
    return index >= 0 && size_t(index) < m_inputPaths.size() ? m_inputPaths[size_t(index)]
                                                             : std::string();
}

std::string AVConvert::OutputPathAt(int index) const {
    return index >= 0 && size_t(index) < m_outputPaths.size() ? m_outputPaths[size_t(index)]
                                                              : std::string();
}

void AVConvert::SetOutputPath(int index, const std::string& path) {
    if (index < 0) return;
    if (size_t(index) >= m_outputPaths.size()) m_outputPaths.resize(size_t(index) + 1);
    m_outputPaths[size_t(index)] = path;
}

int AVConvert::ProbeFile() {
    // Probing shares the facts with the workers: a finished worker's thread
    // is joined first.
    WaitForWorker();
    InputFile input;
    const int result = OpenMediaFile(m_probePath, input);
    m_probeError = input.error;
    if (result != kProbeOk) return result;
    m_probeError.clear();

    TakeAudioFacts(input.audioDecoder.get());
    // The length of the audio, not of the whole container: a video track or
    // a late audio start would otherwise stretch it.
    std::string unreadable;
    const int64_t scanned = ScannedMp3Length(input, m_mp3Scans);
    const int64_t audioUs =
        scanned >= 0 ? av_rescale(scanned, AV_TIME_BASE, input.audio()->codecpar->sample_rate)
                     : AudioLengthUs(m_probePath, input, &unreadable);
    if (!unreadable.empty()) {
        m_probeError = unreadable;
        return kProbeNoStreamInfo;
    }
    m_durationUs = audioUs >= 0 ? audioUs : input.format->duration;
    m_defaultStartUs = 0;
    m_defaultEndUs = m_durationUs;
    return kProbeOk;
}

void AVConvert::TakeAudioFacts(const AVCodecContext* audio) {
    if (audio == nullptr) {
        m_audioCodecId = m_audioChannels = m_audioSampleRate = m_audioBitRate = 0;
        return;
    }
    m_audioCodecId = int32_t(audio->codec_id);
    m_audioChannels = audio->ch_layout.nb_channels;
    m_audioSampleRate = audio->sample_rate;
    m_audioBitRate = int32_t(std::clamp<int64_t>(audio->bit_rate, 0, INT32_MAX));
}

void AVConvert::FailEntry(int index, std::string reason) {
    if (index < 0 || index >= EntryCount()) return;
    if (size_t(index) >= m_entryReasons.size()) m_entryReasons.resize(size_t(index) + 1);
    m_entryReasons[size_t(index)] = std::move(reason);
    m_fileStatus[size_t(index)] = kStatusFailed;
}

std::string AVConvert::InputReason(int index, const std::string& cause) const {
    const std::string path = InputPathAt(index);
    // An unchecked join row has no file to name.
    return (path.empty() ? "entry " + std::to_string(index + 1) : path) + ": " + cause;
}

bool AVConvert::OpenInput() {
    return OpenInputAt(m_currentIndex);
}

bool AVConvert::OpenInputAt(int index) {
    m_videoStream = m_audioStream = -1;
    m_input = std::make_unique<InputFile>();
    const std::string path = InputPathAt(index);
    if (OpenMediaFile(path, *m_input) != kProbeOk) {
        // The media layer names a missing or unreadable file by its system
        // error, but an empty one only as "invalid argument".
        const InputFileCheck check = path.empty() ? InputFileCheck{} : CheckInputFile(path);
        FailEntry(index, check.fault == InputFileCheck::Fault::Empty
                             ? DescribeInputFault(check, path)
                             : InputReason(index, m_input->error));
        m_input.reset();
        return false;
    }
    // Every way of writing an output (copied frames or encoded) takes its
    // tags from the opened input, so the job's own tags go there, once.
    for (const auto& [key, value] : m_cutTags)
        av_dict_set(&m_input->format->metadata, key.c_str(), value.c_str(), 0);
    m_videoStream = m_input->videoStream;
    m_audioStream = m_input->audioStream;
    m_durationUs = m_input->format->duration;
    m_defaultStartUs = 0;
    m_defaultEndUs = m_input->format->duration;
    // Video is never converted, but the audio must be decodable.
    if (m_input->audioStream < 0 || !m_input->audioDecoderOpen) {
        FailEntry(index, InputReason(
                             index, m_input->audioStream < 0 ? "no audio stream" : m_input->error));
        m_input.reset();
        return false;
    }
    return true;
}
