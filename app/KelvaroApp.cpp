#include "KelvaroApp.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <memory>

#include "EventLog.h"
#include "KelvaroDlg.h"
#include "QuitSignals.h"
#include "SignalQuit.h"

StartFiles ParseStartArguments(const QStringList& arguments) {
    StartFiles start;
    bool options = true;
    for (const QString& argument : arguments) {
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && argument == QLatin1String("--join")) {
            start.join = true;
        } else {
            start.files << argument;
        }
    }
    return start;
}

bool CKelvaroApp::InitInstance(const QStringList& arguments) {
    // The application's profile name; nothing is ever stored under it.
    QCoreApplication::setOrganizationName(QString::fromUtf8("应用程序向导生成的本地应用程序"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvani"));

    // Only the tests that drive the program name a log.
    const std::unique_ptr<EventLog> eventLog = EventLog::FromEnvironment();
    // From here on SIGTERM, SIGINT and SIGHUP wait in a pipe for the window's
    // loop, which ends the window as its close box does.
    QuitSignals quitSignals;
    {
        CKelvaroDlg dlg(nullptr, eventLog.get());
        SignalQuit signalQuit(dlg);
        QObject::connect(&quitSignals, &QuitSignals::received, &signalQuit,
                         [&signalQuit, log = eventLog.get()](int signal) {
                             if (log)
                                 log->Write(QStringLiteral("quit-signal signal=%1").arg(signal));
                             signalQuit.Begin();
                         });
        const StartFiles start = ParseStartArguments(arguments);
        if (!start.files.isEmpty()) {
            // Taken in once the window runs, through Add's background path.
            QTimer::singleShot(0, &dlg,
                               [&dlg, start] { dlg.AddStartFiles(start.files, start.join); });
        }
        dlg.exec();
    }
    if (eventLog) eventLog->Write(QStringLiteral("program-ending"));
    return false;
}

int CKelvaroApp::ExitInstance() {
    return 0;
}
