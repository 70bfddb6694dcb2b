#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <csignal>
#include <iterator>
#include <memory>

// SIGTERM (a logout, a service manager, `kill`), SIGINT (Ctrl-C in the
// terminal that started the program) and SIGHUP (that terminal went away),
// handed to the user-interface thread as the Qt signal received(). The
// handler only writes the signal's number into a pipe; a socket notifier on
// the pipe's other end emits received() from the event loop, where anything
// may be done. While the object lives the signals never end the process by
// themselves; the previous dispositions come back at its end. One object per
// process.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // False when the pipe could not be made; the signals then keep their
    // previous dispositions.
    bool installed() const { return m_notifier != nullptr; }

signals:
    void received(int signal);

private:
    void ReadPipe();

    static constexpr int kCaught[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction m_previous[std::size(kCaught)]{};
    int m_readEnd = -1;
    int m_writeEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
