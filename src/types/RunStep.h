#pragma once
// A step of a pass that must go on when one of its steps fails: the one place the program
// catches what its operations throw (the device's DeviceError above all).

#include <exception>

namespace tw {

namespace detail {
// Reports a failure of step on standard error when the step starts to fail; while it keeps
// failing nothing more is said, so that a pass every 200 ms cannot flood the terminal.
void StepFailed(const char* step, const char* why);
// The step ran through: its next failure is reported again.
void StepSucceeded(const char* step);
} // namespace detail

// Runs one step, named for the report ("reading the position"). An exception derived from
// std::exception abandons fn only and is reported as "tonewell: <step> failed: <what()>";
// returns false then. Anything else is no failure of a step and goes on to the caller.
template <typename Fn>
bool RunStep(const char* step, Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        detail::StepFailed(step, e.what());
        return false;
    }
    detail::StepSucceeded(step);
    return true;
}

} // namespace tw
