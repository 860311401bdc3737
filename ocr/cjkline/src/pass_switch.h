// The switch board of a line recognizer's rule passes: any pass can be turned off by name (the ocr tool's
// --without) and watched by an observer as it runs. One board a recognizer, process-wide, as the
// recognizers' other state is.
#pragma once

#include <string>
#include <vector>

namespace ocr {

template <typename Pass, int N>
class PassSwitch {
  public:
    using Observer = void (*)(Pass pass);

    explicit constexpr PassSwitch(const char* const (&names)[N]) : names_(names) {}

    const char* Name(Pass pass) const { return pass >= 0 && pass < N ? names_[pass] : ""; }

    // The pass of that name, or -1.
    int Index(const std::string& name) const {
        for (int k = 0; k < N; ++k)
            if (name == names_[k]) return k;
        return -1;
    }

    bool Enabled(Pass pass) const { return pass >= 0 && pass < N && !off_[pass]; }

    // Turns off exactly the named passes. A name that is not one of this board's passes is accepted only
    // when `foreign` takes it (another recognizer's pass, asked of a shared command line); otherwise it is
    // written to `unknown` and nothing changes.
    template <typename Foreign>
    bool SetOff(const std::vector<std::string>& names, std::string* unknown, Foreign&& foreign) {
        bool off[N] = {};
        for (const std::string& name : names) {
            const int k = Index(name);
            if (k >= 0) {
                off[k] = true;
            } else if (!foreign(name)) {
                if (unknown != nullptr) *unknown = name;
                return false;
            }
        }
        for (int k = 0; k < N; ++k)
            off_[k] = off[k];
        return true;
    }

    bool SetOff(const std::vector<std::string>& names, std::string* unknown) {
        return SetOff(names, unknown, [](const std::string&) { return false; });
    }

    void SetObserver(Observer observer) { observer_ = observer; }

    // Runs a pass unless it is switched off.
    template <typename F>
    void Run(Pass pass, F&& f) const {
        if (off_[pass]) return;
        if (observer_ != nullptr) observer_(pass);
        f();
    }

  private:
    const char* const* names_;
    bool off_[N] = {};
    Observer observer_ = nullptr;
};

}  // namespace ocr
