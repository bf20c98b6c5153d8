#pragma once
// Shared pieces of the dialog tests: a fresh settings file per test and golden files.
#include "recorder/core/RecorderSettings.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace dialogtest {

// The settings file's bytes, or "<missing>".
QByteArray settingsBytes();
// A golden file of tests/recorder/golden with @HOME@ put in.
QByteArray golden(const char* name);
void writeSettings(const QByteArray& bytes);

// Each test starts without a settings file and with its own settings model.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    recorder::TRecorderSettings FSettings;
};

} // namespace dialogtest
