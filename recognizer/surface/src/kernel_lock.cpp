// The process-wide kernel lock.
#include "qzrecognizer/kernel_entry_points.h"

namespace recognizer {

std::recursive_mutex& kernelLock() {
    static std::recursive_mutex* lock = new std::recursive_mutex();  // never destroyed: jobs may outlive main
    return *lock;
}

}  // namespace recognizer
