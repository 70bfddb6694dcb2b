#pragma once

#include <QString>
#include <cstdint>

// One file the main window accepted with Add, in either tab. The list of them
// is kept for the life of the window and only ever appended to.
struct ListCtr_PlayingVideo_Infor {
    int32_t status = 0;
    QString filePath;
};
