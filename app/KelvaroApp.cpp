#include "KelvaroApp.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <memory>

#include "EventLog.h"
#include "KelvaroDlg.h"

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
    {
        CKelvaroDlg dlg(nullptr, eventLog.get());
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
