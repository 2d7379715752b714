#pragma once
// A step of a pass that must go on when one of its steps fails.

namespace tw {

// Runs one step: a DeviceError or any other exception thrown inside fn abandons fn only.
// Returns false when fn failed.
template <typename Fn>
bool RunStep(Fn&& fn) noexcept
{
    try {
        fn();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tw
