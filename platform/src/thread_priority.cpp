// Real-time round-robin scheduling at the highest priority, when the process may have it.
#include "platform/thread_priority.h"

#include <pthread.h>
#include <sched.h>

namespace platform {

bool raiseCurrentThreadPriority() {
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_RR);
    return pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0;
}

}  // namespace platform
