#include "KelvaroApp.h"

#include <QCoreApplication>
#include <QString>

#include "KelvaroDlg.h"

bool CKelvaroApp::InitInstance() {
    // The application's profile name; nothing is ever stored under it.
    QCoreApplication::setOrganizationName(QString::fromUtf8("应用程序向导生成的本地应用程序"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvani"));

    CKelvaroDlg dlg;
    dlg.exec();
    return false;
}

int CKelvaroApp::ExitInstance() {
    return 0;
}
