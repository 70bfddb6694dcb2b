/*
 * Defines one global OutputSettings, starting from the struct's member defaults.
 */
#include "OutputSettings.h"

OutputSettings g_outputSettings;
