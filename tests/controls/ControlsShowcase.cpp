// Puts every custom control in one window on the main window's background, the
// way the program arranges them. With a file name it saves a picture of the
// window and exits; without, it stays open. With an audio file the slider
// shows its waveform (the picture is taken once it is complete), zoomed in
// by ZOOM (e.g. 8) around the thumb when given.
//
//   controls_showcase [picture.png [audio-file [ZOOM]]]

#include <QApplication>
#include <QPalette>
#include <QTimer>

#include "CBitmapSlider.h"
#include "CCheckListCtrl.h"
#include "CControlButton.h"
#include "CHyperLink.h"
#include "CLabel.h"
#include "DialogUnits.h"
#include "Resources.h"
#include "WaveformCache.h"

namespace {

// Adds one button to the parent at the given geometry and shows the same picture in all four
// states, so it looks the same whether normal, hovered, pressed or otherwise. With shaped left
// true, the clickable area is first cut from that picture's pure white pixels; passing false keeps
// the whole rectangle clickable.
CControlButton* Button(QWidget* parent, int id, QRect geometry, bool shaped = true) {
    auto* button = new CControlButton(parent);
    button->setGeometry(geometry);
    if (shaped) {
        button->SetShapeFromBitmap(id);
    }
    button->LoadStateBitmaps(id, id, id, id);
    return button;
}

// Converts dialog units to pixels; callers take only the top-left for positions or the size for
// extents, so the unused parts may be zero.
QRect Units(int x, int y, int w, int h) {
    return platform::DialogUnitsToPixels(x, y, w, h);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    WaveformCache waveforms;
    QWidget window;
    window.setWindowTitle("Zorvani controls");
    window.setWindowIcon(LoadIconResource(res::kIconWindow));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(187, 222, 251));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    // The cutter area is 375 by 220 dialog units; the extra 230 pixels hold the joiner list (200
    // high) and the lowest button, which ends 215 pixels below joinerTop.
    window.resize(Units(0, 0, 375, 220).size() + QSize(0, 230));

    auto* link = new CHyperLink(&window);
    link->setFont(QFont("DejaVu Sans", 10));
    link->setText("How to use the software");
    link->move(Units(220, 2, 0, 0).topLeft());
    // Attach takes the address from the text; the SetURL call after it replaces that address.
    link->Attach();
    link->SetURL(HowToPageUrl());
    // Mode 1 keeps the underline after the pointer leaves, as the link tests expect.
    link->SetUnderlineMode(1);

    auto* slider = new CBitmapSlider(&window);
    slider->move(Units(7, 14, 0, 0).topLeft() + QPoint(0, 8));
    slider->LoadChannelBitmaps();
    slider->LoadThumbBitmaps();
    slider->SetFocusRectEnabled(false);
    slider->SetMargins(0, -1, 2, 0);
    slider->SetRange(0, 1000);
    slider->SetStartMarker(250);
    // Both markers and the thumb at 430 lie inside the range 0 to 1000, with the thumb between the
    // start and end markers.
    slider->SetEndMarker(640);
    slider->SetMarkerMode(2);
    slider->SetPos(430);
    if (argc > 2) {
        // The cache lives in main, so the waveform it hands out outlives the whole event loop.
        slider->SetWaveform(waveforms.Request(argv[2]));
    }

    Button(&window, 178, Units(304, 23, 63, 31));
    Button(&window, 188, Units(306, 51, 61, 29));
    Button(&window, 254, Units(306, 76, 61, 28));
    Button(&window, 186, Units(314, 161, 53, 48));
    Button(&window, 302, Units(70, 154, 22, 22));
    Button(&window, 304, Units(91, 155, 23, 21));
    Button(&window, 320, Units(113, 154, 21, 22));
    Button(&window, 321, Units(134, 154, 23, 22));
    Button(&window, 325, Units(157, 155, 25, 21));
    Button(&window, 199, Units(205, 188, 47, 21));
    Button(&window, 204, Units(251, 188, 52, 21));

    auto* start = new CLabel(&window);
    start->setGeometry(Units(7, 122, 110, 10));
    start->SetText("Start Point:  00:00:12.500");

    // The joiner tab's list and buttons, below the cutter's.
    const int joinerTop = Units(0, 0, 0, 220).height();
    auto* list = new CCheckListCtrl(&window);
    list->setGeometry(12, joinerTop, 520, 200);
    list->setHeaderLabels({"Source File", "Duration", "Status"});
    list->header()->resizeSection(0, 300);
    const char* rows[] = {"intro.mp3", "theme.wav", "outro.ogg"};
    for (const char* name : rows) {
        auto* item = new QTreeWidgetItem(list, {name, "00:01:30.000", ""});
        item->setCheckState(0, Qt::Checked);
    }
    list->InitHeaderCheck();
    // Recomputed after all rows exist, so the header check takes every row's state into account.
    list->RecomputeHeaderCheck();
    QPalette listPalette = list->palette();
    listPalette.setColor(QPalette::Base, QColor(241, 250, 233));
    list->setPalette(listPalette);
    // Not shaped, so its full 80 by 80 rectangle takes clicks.
    Button(&window, 295, QRect(550, joinerTop + 20, 80, 80), false);
    Button(&window, 326, QRect(545, joinerTop + 120, 116, 38));
    Button(&window, 191, QRect(600, joinerTop + 165, 50, 50));

    window.show();
    if (argc > 1) {
        const QString path = QString::fromLocal8Bit(argv[1]);
        // A missing or unreadable ZOOM gives 0, and no zoom is applied.
        const double zoom = argc > 3 ? QString(argv[3]).toDouble() : 0.0;
        auto* poll = new QTimer(&window);
        // Runs every 100 ms until there is no waveform or the waveform is finished, then saves
        // once. With ZOOM 8 the factor is 0.125 around the thumb's pixel; the exit code is 0 if
        // saving worked and 1 otherwise.
        QObject::connect(poll, &QTimer::timeout, &window, [&window, slider, path, zoom, poll] {
            const auto& waveform = slider->GetWaveform();
            if (waveform && !waveform->finished()) return;
            poll->stop();
            if (zoom > 0.0) slider->ZoomAt(slider->PosToPixel(slider->GetPos()), 1.0 / zoom);
            const bool saved = window.grab().save(path);
            QApplication::exit(saved ? 0 : 1);
        });
        poll->start(100);
    }
    return app.exec();
}
