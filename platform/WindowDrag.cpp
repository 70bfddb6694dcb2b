#include "WindowDrag.h"

#include <QWidget>
#include <QWindow>

namespace platform {
namespace {

WindowDragHandler& InstalledHandler() {
    static WindowDragHandler handler;
    return handler;
}

}  // namespace

bool StartWindowDrag(QWidget* widget) {
    if (widget == nullptr) return false;
    QWidget* window = widget->window();
    if (InstalledHandler()) return InstalledHandler()(window);
    QWindow* handle = window->windowHandle();
    return handle != nullptr && handle->startSystemMove();
}

void SetWindowDragHandler(WindowDragHandler handler) {
    InstalledHandler() = std::move(handler);
}

}  // namespace platform
