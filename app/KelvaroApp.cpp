#include "KelvaroApp.h"

#include <QCoreApplication>
#include <QString>
#include <memory>

#include "EventLog.h"
#include "KelvaroDlg.h"

bool CKelvaroApp::InitInstance() {
    // The application's profile name; nothing is ever stored under it.
    QCoreApplication::setOrganizationName(QString::fromUtf8("应用程序向导生成的本地应用程序"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvani"));

    // Only the tests that drive the program name a log.
    const std::unique_ptr<EventLog> eventLog = EventLog::FromEnvironment();
    {
        CKelvaroDlg dlg(nullptr, eventLog.get());
        dlg.exec();
    }
    if (eventLog) eventLog->Write(QStringLiteral("program-ending"));
    return false;
}

int CKelvaroApp::ExitInstance() {
    return 0;
}
