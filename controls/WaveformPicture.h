#pragma once

#include <QColor>
#include <QImage>
#include <vector>

#include "Waveform.h"

// The colours of one version of the waveform picture (the slider draws one
// outside the selection and one inside it).
struct WaveformColours {
    QColor background;
    QColor peak;  // from the minimum to the maximum of a column
    QColor rms;   // the lighter band of +-RMS inside it
};

WaveformColours NormalWaveformColours();
WaveformColours SelectedWaveformColours();

// Row of a sample value in a picture `height` rows high: +1 at the top, -1 at
// the bottom, 0 on the middle row (height / 2).
int WaveformRow(float value, int height);

// One column per entry of `columns`, `height` rows: the background, a line
// from the maximum's row to the minimum's row (one pixel on the middle row for
// silence), and the RMS band over it. Columns not analysed yet show only the
// background. `gain` enlarges the values first (a vertical zoom); what it
// pushes past full scale is drawn at the edge.
QImage DrawWaveformPicture(const std::vector<ColumnPeak>& columns, int height,
                           const WaveformColours& colours, float gain = 1.0f);
