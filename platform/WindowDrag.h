#pragma once

#include <functional>

class QWidget;

namespace platform {

// Starts moving the top-level window of `widget` as if its caption had been
// pressed; the window manager follows the mouse until the button is released.
// Returns false when the platform cannot move windows this way (offscreen).
bool StartWindowDrag(QWidget* widget);

// Test seam: while a handler is installed it is called with the top-level
// window instead of asking the window manager. An empty handler restores it.
using WindowDragHandler = std::function<bool(QWidget* window)>;
void SetWindowDragHandler(WindowDragHandler handler);

}  // namespace platform
