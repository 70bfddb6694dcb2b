#pragma once

#include <QFile>
#include <QString>
#include <memory>

// A plain-text record of what the program did, for the tests that drive the
// real program: one line per event ("window-shown", "file-loaded ...",
// "job-ended ..."), appended and flushed at once so that a script reading the
// file sees each event as soon as it happened.
//
// The log exists only when the environment names a file; otherwise nothing is
// opened and the callers, holding a null pointer, skip their reports.
class EventLog {
public:
    // The environment variable that names the log file.
    static constexpr const char* kVariable = "ZORVANI_EVENT_LOG";

    // The log named by ZORVANI_EVENT_LOG, or null when the variable is unset
    // or empty. A file that cannot be opened is reported on stderr and gives
    // null too: the program runs on without a log.
    static std::unique_ptr<EventLog> FromEnvironment();

    // Opens `path` for appending; check isOpen().
    explicit EventLog(const QString& path);

    bool isOpen() const { return m_file.isOpen(); }
    const QString& errorText() const { return m_error; }

    // Appends `event` as one line. Line breaks inside it become spaces, so
    // that every event stays on one line.
    void Write(QString event);

private:
    QFile m_file;
    QString m_error;
};
