#pragma once

class AVConvert;

// The one conversion engine of the process: null until the first Add needs it,
// then kept until the process ends.
extern AVConvert* g_engine;

// Creates g_engine when it is still null; returns it.
AVConvert* EnsureEngine();
