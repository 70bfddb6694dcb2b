#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

// The one QApplication of a widget test binary. Register it once per binary,
// from a static initializer in one of its test files:
//   static auto* const kQtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);
class QtAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<QApplication> m_app;
};
