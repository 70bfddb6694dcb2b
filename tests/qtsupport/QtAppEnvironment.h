#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// The one QApplication of a widget test binary. Register it once per binary,
// from a static initializer in one of its test files:
//   static auto* const kQtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);
//
// The binary's settings live in a configuration folder of its own, set before
// Qt starts (Qt reads XDG_CONFIG_HOME once): a test never reads the user's
// settings nor leaves any behind.
class QtAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    // The temporary XDG_CONFIG_HOME of this binary.
    static QString ConfigFolder();

private:
    std::unique_ptr<QTemporaryDir> m_configFolder;
    std::unique_ptr<QApplication> m_app;
};
