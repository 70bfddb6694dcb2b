#pragma once

#include <string>

// The cause an errno value stands for, as a short English phrase that follows
// a path and a colon in an entry's reason ("/music/out/song.mp3: no space
// left on the device"). The common output causes get plain wording, every
// other value the system's own text.
std::string SystemErrorText(int errnum);
