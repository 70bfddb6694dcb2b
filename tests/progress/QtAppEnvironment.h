/*
 * Creates the binary's one QApplication before any test and destroys it after all of them. argc
 * and argv are static because QApplication keeps references to them.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

// The one QApplication of a widget test binary.
class QtAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "progress_tests";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};
