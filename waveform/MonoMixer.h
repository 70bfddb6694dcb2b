#pragma once

#include <memory>
#include <utility>
#include <vector>

struct AVFrame;

// An allocator that leaves new floats as they are instead of zeroing them:
// every sample appended is written at once, and zeroing a whole file's
// samples first cost as much as mixing them.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    using std::allocator<T>::allocator;
    template <typename U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

// Decoded samples of one channel.
using MonoSamples = std::vector<float, UninitialisedAllocator<float>>;

// Mixes a decoded audio frame of any sample format and channel count down to
// one channel of floats (the mean of the channels), without resampling, and
// appends it to `out`: the samples go straight where they are kept, with no
// buffer per frame between. Returns false for a sample format it does not
// know; `out` is then as it was.
bool AppendMono(const AVFrame& frame, MonoSamples& out);
