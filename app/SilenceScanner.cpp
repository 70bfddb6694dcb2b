#include "SilenceScanner.h"

#include <utility>

SilenceScanner::SilenceScanner(QObject* parent) : QObject(parent) {}

SilenceScanner::~SilenceScanner() {
    m_stop = true;
    if (m_worker.joinable()) m_worker.join();
}

bool SilenceScanner::Start(const QString& path, const SilenceSearch& search) {
    if (m_running) return false;
    // The last scan's worker has told its end, so it is over or all but.
    if (m_worker.joinable()) m_worker.join();
    m_stop = false;
    m_running = true;
    m_worker = std::thread([this, path, search] {
        SilenceScan scan = FindSilences(path.toStdString(), search, &m_stop);
        // Runs on this object's thread; dropped if the object is gone first.
        QMetaObject::invokeMethod(
            this, [this, path, scan = std::move(scan)] { Finish(path, scan); },
            Qt::QueuedConnection);
    });
    return true;
}

void SilenceScanner::Stop() {
    m_stop = true;
}

void SilenceScanner::Finish(const QString& path, const SilenceScan& scan) {
    m_running = false;
    emit finished(path, scan);
}
