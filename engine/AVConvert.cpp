#include "AVConvert.h"

#include <algorithm>

#include "InputFile.h"
#include "OutputFile.h"

AVConvert::AVConvert() = default;

AVConvert::~AVConvert() {
    // The worker holds a pointer to this object; it must end first. The
    // holders then release whatever a worker left behind.
    WaitForWorker();
}

void AVConvert::Start(void (*worker)(AVConvert*)) {
    WaitForWorker();
    m_workerRunning = true;
    m_worker = std::thread([this, worker] {
        worker(this);
        m_workerRunning = false;
    });
}

void AVConvert::StartCut() {
    Start(&CutWorker);
}
void AVConvert::StartJoin() {
    Start(&JoinWorker);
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
    if (result != kProbeOk) return result;

    const AVCodecContext* audio = input.audioDecoder.get();
    if (audio != nullptr) {
        m_audioCodecId = int32_t(audio->codec_id);
        m_audioChannels = audio->ch_layout.nb_channels;
        m_audioSampleRate = audio->sample_rate;
        m_audioBitRate = int32_t(std::clamp<int64_t>(audio->bit_rate, 0, INT32_MAX));
    } else {
        m_audioCodecId = m_audioChannels = m_audioSampleRate = m_audioBitRate = 0;
    }
    m_durationUs = input.format->duration;
    m_defaultStartUs = 0;
    m_defaultEndUs = input.format->duration;
    return kProbeOk;
}

bool AVConvert::OpenInput() {
    m_videoStream = m_audioStream = -1;
    m_input = std::make_unique<InputFile>();
    if (OpenMediaFile(InputPathAt(m_currentIndex), *m_input) != kProbeOk) {
        m_input.reset();
        return false;
    }
    m_videoStream = m_input->videoStream;
    m_audioStream = m_input->audioStream;
    m_durationUs = m_input->format->duration;
    m_defaultStartUs = 0;
    m_defaultEndUs = m_input->format->duration;
    // Video is never converted, but the audio must be decodable.
    if (m_input->audioStream < 0 || !m_input->audioDecoderOpen) {
        m_input.reset();
        return false;
    }
    return true;
}
