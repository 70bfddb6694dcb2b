#include <QApplication>
#include <QStringList>
#include <csignal>

#include "KelvaroApp.h"

int main(int argc, char* argv[]) {
    // A file-size limit must make a write fail with a reason the job reports,
    // not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    CKelvaroApp app;
    app.InitInstance(QApplication::arguments().mid(1));
    return app.ExitInstance();
}
