#pragma once

#include <functional>

// Processes events until `done` holds or `timeoutMs` passes; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

// Processes events for `ms`.
void Pump(int ms);
