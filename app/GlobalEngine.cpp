#include "GlobalEngine.h"

#include <memory>

#include "AVConvert.h"

AVConvert* g_engine = nullptr;

namespace {
// Owns the engine so that its worker thread is joined at process exit.
std::unique_ptr<AVConvert>& EngineOwner() {
    static std::unique_ptr<AVConvert> owner;
    return owner;
}
}  // namespace

AVConvert* EnsureEngine() {
    if (g_engine == nullptr) {
        EngineOwner() = std::make_unique<AVConvert>();
        g_engine = EngineOwner().get();
    }
    return g_engine;
}
