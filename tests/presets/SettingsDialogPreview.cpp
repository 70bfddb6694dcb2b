// Shows the "Setting" dialog on screen and saves a picture of it:
//   settings_dialog_preview OUTPUT.png [PRESET_ID]
#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "CSettings.h"
#include "OutputSettings.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString output = QString::fromLocal8Bit(argv[1]);
    OutputSettings settings;
    if (argc > 2) settings.presetId = std::atoi(argv[2]);

    CSettings dialog(settings);
    QTimer::singleShot(500, &dialog, [&dialog, &output] {
        const bool saved = dialog.grab().save(output);
        dialog.done(saved ? QDialog::Accepted : QDialog::Rejected);
    });
    return dialog.DoModal() == QDialog::Accepted ? 0 : 1;
}
