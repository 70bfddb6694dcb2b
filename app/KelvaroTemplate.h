#pragma once

#include "DialogTemplate.h"

// Layout of the main window in dialog units (template 102, 375 x 220).
const platform::DialogSpec& KelvaroTemplate();
