#include "QtAppEnvironment.h"

void QtAppEnvironment::SetUp() {
    // QApplication keeps references to argc and argv: they must outlive it.
    static int argc = 1;
    static char name[] = "zorvani_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) m_app = std::make_unique<QApplication>(argc, argv);
}

void QtAppEnvironment::TearDown() {
    m_app.reset();
}
