#pragma once

// The application object: prepares the process-wide settings, runs the main
// dialog modally and ends the program when it closes.
#include <QStringList>

// What the program's arguments ask for: `FILE...` loads the first file into
// the cutter, `--join FILE...` fills the joiner ("--" ends the options).
struct StartFiles {
    bool join = false;
    QStringList files;
};
StartFiles ParseStartArguments(const QStringList& arguments);

class CKelvaroApp {
public:
    // Runs the main dialog; returns false when it has closed, which ends the
    // application.
    // `arguments` are the program's, without its own name.
    bool InitInstance(const QStringList& arguments = {});
    int ExitInstance();
};
