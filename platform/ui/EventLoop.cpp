#include "platform/ui/EventLoop.h"

#include <exception>
#include <utility>
#include <vector>

#include "platform/ui/Widgetset.h"

namespace kv {

namespace {

struct TLoopState {
    int steps = 0;
    int backendCalls = 0;
    std::vector<std::function<void()>> atStepEnd;
    std::exception_ptr backendError;
};

TLoopState& State() {
    static auto* state = new TLoopState();  // outlives every control, whatever exits last
    return *state;
}

// Work put off meanwhile (also by an action, or by a step an action runs) is picked up by the
// next pass; a pass owns its actions, so a nested call never runs one twice.
void RunPutOffWork() {
    TLoopState& state = State();
    while (!state.atStepEnd.empty()) {
        const std::vector<std::function<void()>> actions = std::exchange(state.atStepEnd, {});
        for (const std::function<void()>& action : actions) {
            try {
                action();
            } catch (...) {  // NOLINT(bugprone-empty-catch): see AtLoopStepEnd
            }
        }
    }
}

}  // namespace

TLoopStep::TLoopStep() {
    ++State().steps;
}

TLoopStep::~TLoopStep() {
    TLoopState& state = State();
    if (--state.steps == 0 && state.backendCalls == 0) RunPutOffWork();
}

bool InLoopStep() {
    const TLoopState& state = State();
    return state.steps > 0 || state.backendCalls > 0;
}

void AtLoopStepEnd(std::function<void()> action) {
    if (!InLoopStep()) {
        try {
            action();
        } catch (...) {  // NOLINT(bugprone-empty-catch): see AtLoopStepEnd
        }
        return;
    }
    State().atStepEnd.push_back(std::move(action));
}

bool RunFromBackend(const std::function<void()>& fn) {
    TLoopState& state = State();
    ++state.backendCalls;
    bool done = true;
    try {
        fn();
    } catch (...) {
        if (!state.backendError) state.backendError = std::current_exception();
        done = false;
    }
    --state.backendCalls;
    return done;
}

void RethrowPendingBackendError() {
    std::exception_ptr error = std::exchange(State().backendError, nullptr);
    if (error) std::rethrow_exception(error);
}

void ProcessBackendEvents() {
    Widgetset().ProcessEvents();
    RethrowPendingBackendError();
}

TIdleResult WaitForBackendInput(TCustomForm* modalForm) {
    const TIdleResult result = Widgetset().WaitForInput(modalForm);
    RethrowPendingBackendError();
    return result;
}

}  // namespace kv
