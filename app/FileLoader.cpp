#include "FileLoader.h"

#include <QMetaObject>
#include <utility>

#include "AVConvert.h"

FileLoader::FileLoader(ResultHandler onResult) : m_onResult(std::move(onResult)) {}

FileLoader::~FileLoader() {
    m_cancelled = true;
    if (m_thread.joinable()) m_thread.join();
}

bool FileLoader::Start(std::vector<std::string> paths) {
    if (m_loading || paths.empty()) return false;
    // The last load's thread has handed over its last result: it is ending.
    if (m_thread.joinable()) m_thread.join();
    m_loading = true;
    m_thread = std::thread([this, paths = std::move(paths)] { Run(paths); });
    return true;
}

void FileLoader::Run(const std::vector<std::string>& paths) {
    // A probe engine of the loader's own: the window's engine may be read by
    // the window meanwhile, and a job's worker owns it while one runs.
    AVConvert probe;
    for (size_t i = 0; i < paths.size() && !m_cancelled; ++i) {
        ProbedFile file;
        file.path = paths[i];
        probe.m_probePath = paths[i];
        file.result = probe.ProbeFile();
        file.error = probe.m_probeError;
        if (file.result >= 0) {
            file.durationUs = probe.m_durationUs;
            file.defaultStartUs = probe.m_defaultStartUs;
            file.defaultEndUs = probe.m_defaultEndUs;
            file.audioCodecId = probe.m_audioCodecId;
            file.audioChannels = probe.m_audioChannels;
            file.audioSampleRate = probe.m_audioSampleRate;
            file.audioBitRate = probe.m_audioBitRate;
        }
        Deliver(std::move(file), i + 1 == paths.size());
    }
}

void FileLoader::Deliver(ProbedFile file, bool last) {
    // Queued to the loader's own thread; dropped if the loader is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, file = std::move(file), last] {
            if (last) m_loading = false;
            m_onResult(file, last);
        },
        Qt::QueuedConnection);
}
