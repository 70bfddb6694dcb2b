#include <QApplication>

#include "KelvaroApp.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    CKelvaroApp app;
    app.InitInstance();
    return app.ExitInstance();
}
