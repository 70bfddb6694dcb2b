#pragma once

#include <QDialog>

#include "SilenceFinder.h"

class QCheckBox;
class QLineEdit;

// What the splitter looks for when it finds silences: how quiet, how long,
// and whether the pieces leave the silences out or meet in their middles.
struct SilenceOptions {
    SilenceSearch search{-50.0, 2.0};
    bool leaveOut = false;
};

// The modal "Find silences" dialog: the threshold in dBFS, the minimum
// silence in seconds and "Leave the silences out". OK takes the numbers only
// when both are usable (a message says which is not, and the dialog stays);
// Cancel, Escape and the close box change nothing.
class SilenceDialog : public QDialog {
    Q_OBJECT

public:
    SilenceDialog(const SilenceOptions& shown, QWidget* parent = nullptr);

    // What OK took; the options shown until then.
    const SilenceOptions& options() const { return m_options; }

    QLineEdit& thresholdBox() const { return *m_threshold; }
    QLineEdit& minimumBox() const { return *m_minimum; }
    QCheckBox& leaveOutBox() const { return *m_leaveOut; }

    void accept() override;

private:
    SilenceOptions m_options;
    QLineEdit* m_threshold = nullptr;
    QLineEdit* m_minimum = nullptr;
    QCheckBox* m_leaveOut = nullptr;
};
