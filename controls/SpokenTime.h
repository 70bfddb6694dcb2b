#pragma once

#include <QString>
#include <cstdint>

// A position in milliseconds as a screen reader should say it: "1 minute
// 5.250 seconds", "2 hours 0 minutes 3.000 seconds", "0.500 seconds". Hours
// and minutes are named only from the first one that is not zero.
QString SpokenTime(int64_t ms);
