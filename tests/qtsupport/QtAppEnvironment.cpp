/*
 * Sets up the binary's one QApplication with a temporary settings folder, and tears both down in
 * reverse.
 */
#include "QtAppEnvironment.h"

#include <QFile>
#include <QtGlobal>

void QtAppEnvironment::SetUp() {
    // QApplication keeps references to argc and argv: they must outlive it.
    static int argc = 1;
    static char name[] = "zorvani_tests";
    static char* argv[] = {name, nullptr};
    // If an application already exists, both members stay null and TearDown resets nothing.
    if (QApplication::instance() != nullptr) return;
    m_configFolder = std::make_unique<QTemporaryDir>();
    if (m_configFolder->isValid()) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configFolder->path()));
    }
    m_app = std::make_unique<QApplication>(argc, argv);
}

void QtAppEnvironment::TearDown() {
    // The application goes first, so its settings folder outlives it.
    m_app.reset();
    m_configFolder.reset();
}

QString QtAppEnvironment::ConfigFolder() {
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}
