// Raising the priority of a thread that serves a device. Best effort: an unprivileged process usually may
// not use real-time scheduling, and then the thread keeps its priority.
#pragma once

namespace platform {

// Asks for the highest scheduling priority for the calling thread; answers whether it was granted.
bool raiseCurrentThreadPriority();

}  // namespace platform
