// The boundary between the platform's message loops and a backend's own event loop.
//
// A desktop backend runs platform code from its callbacks (input, close boxes, timers) and the
// platform's loops let the backend's events run (TWidgetset::ProcessEvents). Two rules keep the
// two stacks apart:
// - No platform error unwinds through backend code: a backend runs every callback into the
//   platform through RunFromBackend, which keeps the error; the platform loop that pumped the
//   backend raises it again once the backend has returned (RethrowPendingBackendError).
// - Nothing the backend may be inside of is destroyed under it: work that gives backend objects
//   back (DestroyPeer) is put off with AtLoopStepEnd until the outermost platform loop step
//   ends, outside every backend call.
#pragma once

#include <functional>

namespace kv {

class TCustomForm;
enum class TIdleResult;

// One step of a platform loop (a ProcessMessages or HandleMessage call, a turn of a modal
// loop). Put-off work runs when the outermost step ends outside any backend call.
class TLoopStep {
public:
    TLoopStep();
    ~TLoopStep();
    TLoopStep(const TLoopStep&) = delete;
    TLoopStep& operator=(const TLoopStep&) = delete;
};

// True while a loop step or a call from the backend runs.
bool InLoopStep();

// Runs action once the outermost loop step has ended (at once when neither a step nor a
// backend call runs). Actions run in the order given; one that raises is dropped quietly, as
// it may run from a destructor.
void AtLoopStepEnd(std::function<void()> action);

// Runs fn on behalf of the backend: an error it raises (EAutomationError included) is kept
// instead of leaving through the backend's frames, and fn's answer is false then. While an
// error is kept, a later one is dropped: the first one is what the user's action caused.
bool RunFromBackend(const std::function<void()>& fn);

// Raises the error RunFromBackend kept, if any, and forgets it. Platform loops call it once
// the backend has returned to them.
void RethrowPendingBackendError();

// The platform's calls into the backend's loop, each followed by RethrowPendingBackendError:
// the backend's pending events without waiting, and the wait for input of an idle loop.
void ProcessBackendEvents();
TIdleResult WaitForBackendInput(TCustomForm* modalForm);

}  // namespace kv
