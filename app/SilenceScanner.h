#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <thread>

#include "SilenceFinder.h"

// Scans one file for silences on a thread of its own, so that the window
// stays responsive while the whole recording is decoded. One scan at a time;
// `finished` comes on the owner's thread once the worker has ended. Stop asks
// the worker to end early; the object's destruction stops and joins it.
class SilenceScanner : public QObject {
    Q_OBJECT

public:
    explicit SilenceScanner(QObject* parent = nullptr);
    ~SilenceScanner() override;
    SilenceScanner(const SilenceScanner&) = delete;
    SilenceScanner& operator=(const SilenceScanner&) = delete;

    // False while a scan runs (nothing is started then).
    bool Start(const QString& path, const SilenceSearch& search);
    void Stop();
    // From Start until `finished` has been told.
    bool isRunning() const { return m_running; }

signals:
    void finished(const QString& path, const SilenceScan& scan);

private:
    void Finish(const QString& path, const SilenceScan& scan);

    std::atomic<bool> m_stop{false};
    bool m_running = false;
    std::thread m_worker;
};
