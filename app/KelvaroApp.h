#pragma once

// The application object: prepares the process-wide settings, runs the main
// dialog modally and ends the program when it closes.
class CKelvaroApp {
public:
    // Runs the main dialog; returns false when it has closed, which ends the
    // application.
    bool InitInstance();
    int ExitInstance();
};
