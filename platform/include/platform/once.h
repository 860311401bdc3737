// Once-guards: a block that runs exactly once per guard, however many threads reach it together.
#pragma once

#include <mutex>

namespace platform {

class OnceGuard {
  public:
    template <class F>
    void run(F&& f) {
        std::call_once(flag_, std::forward<F>(f));
    }

  private:
    std::once_flag flag_;
};

// The shared instance of T, made on first use under a once-guard and never released.
template <class T>
T& sharedInstanceOf() {
    static T* instance = new T();
    return *instance;
}

}  // namespace platform
