/*
 * Appends one UTF-8 line per event to a text file named by an environment variable, flushing each
 * line as it is written.
 */
#include "EventLog.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>

std::unique_ptr<EventLog> EventLog::FromEnvironment() {
    const QString path = qEnvironmentVariable(kVariable);
    if (path.isEmpty()) return nullptr;
    auto log = std::make_unique<EventLog>(path);
    if (!log->isOpen()) {
        // The path and Qt's error text go to stderr.
        std::fprintf(stderr, "%s: cannot open the event log: %s\n", path.toLocal8Bit().constData(),
                     log->errorText().toLocal8Bit().constData());
        return nullptr;
    }
    return log;
}

EventLog::EventLog(const QString& path) : m_file(path) {
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        m_error = m_file.errorString();
    }
}

void EventLog::Write(QString event) {
    // "a\r\nb" becomes "a  b", so an event cannot split into two lines.
    event.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    event.append(QLatin1Char('\n'));
    m_file.write(event.toUtf8());
    m_file.flush();
}
