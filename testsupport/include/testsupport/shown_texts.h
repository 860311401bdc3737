// The check of the shipped string tables against what the programs show: every text of every window shown
// while a test drives a program (title, button titles, labels, tool tips, pop-up and menu
// items, tab labels, fixed text blocks), and every menu popped up, gathered through a recording window
// presenter; each text must be made of the texts of the localisation's tables (a product name too has its
// entry), with nothing but digits, spaces and punctuation between them. Texts the test itself put in (memo
// titles, typed words) are named to the check and passed over.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/localization.h"
#include "platform/menu.h"
#include "platform/pop_up_button.h"
#include "platform/status_bar.h"
#include "platform/tab_view.h"
#include "platform/text_field.h"
#include "platform/view.h"
#include "platform/window.h"
#include "platform/window_presenter.h"

namespace testsupport {

// Whether the UTF-8 text holds a letter of some script: an ASCII letter, or a character at or above U+00C0
// outside the blocks of punctuation, symbols, arrows and shapes, the CJK punctuation and the full-width
// digits and signs.
inline bool holdsLetter(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t c = b;
        int n = 1;
        if (b >= 0xF0) {
            c = b & 0x07, n = 4;
        } else if (b >= 0xE0) {
            c = b & 0x0F, n = 3;
        } else if (b >= 0xC0) {
            c = b & 0x1F, n = 2;
        }
        for (int k = 1; k < n && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += static_cast<std::size_t>(n);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
        if (c < 0xC0 || c == 0xD7 || c == 0xF7) continue;
        const bool sign = (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) ||
                          (c >= 0xFF00 && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
                          (c >= 0xFF5B && c <= 0xFF65) || (c >= 0xFE30 && c <= 0xFE4F) || c == 0x30FB;
        if (!sign) return true;
    }
    return false;
}

// The texts of the string tables of one localisation folder (every "<table>.strings" in it).
class ShippedTexts {
  public:
    ShippedTexts(const std::filesystem::path& resourceDirectory, const std::string& localization) {
        std::error_code ec;
        for (const auto& e :
             std::filesystem::directory_iterator(resourceDirectory / (localization + ".lproj"), ec)) {
            if (e.path().extension() != ".strings") continue;
            std::ifstream in(e.path());
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            // "key" = "text"; (escapes \" inside)
            static const std::regex entry(R"re("((?:[^"\\]|\\.)*)"\s*=\s*"((?:[^"\\]|\\.)*)"\s*;)re");
            for (auto it = std::sregex_iterator(text.begin(), text.end(), entry);
                 it != std::sregex_iterator(); ++it)
                add(unescape((*it)[2].str()));
        }
        std::sort(plain_.begin(), plain_.end(),
                  [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    }
    std::size_t size() const { return plain_.size() + formats_.size(); }

    // Whether the text is made of the tables' texts (a text with "%d", "%@", "%ld" or "%s" in it stands for
    // any filling), with only digits, version numbers, spaces and punctuation left over.
    bool explains(std::string text) const {
        // A version number ("v1.0.0") is no word of any language, nor the day period of a time written in the
        // POSIX locale, as the memo dates are ("10:12 PM", "PM 10:12").
        static const std::regex version(R"(\bv?\d+(\.\d+)+\b)");
        static const std::regex time(R"((\b[AP]M\s*)?\d{1,2}:\d{2}(\s*[AP]M\b)?)");
        text = std::regex_replace(std::regex_replace(text, version, " "), time, " ");
        if (!holdsLetter(text)) return true;
        if (std::find(plain_.begin(), plain_.end(), text) != plain_.end()) return true;
        for (const std::regex& f : formats_)
            if (std::regex_match(text, f)) return true;
        for (const std::string& p : plain_) {
            if (!holdsLetter(p)) continue;
            for (std::size_t at; (at = text.find(p)) != std::string::npos;)
                text.replace(at, p.size(), " ");
            if (!holdsLetter(text)) return true;
        }
        return false;
    }

  private:
    static std::string unescape(const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] != '\\' || i + 1 == s.size()) {
                out += s[i];
                continue;
            }
            const char c = s[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        return out;
    }
    void add(const std::string& value) {
        static const std::regex spec(R"(%(\d+\$)?(l{0,2}d|@|s|i|u|ld|lu|f|\.\d+f))");
        if (!std::regex_search(value, spec)) {
            plain_.push_back(value);
            return;
        }
        // The value as a pattern: the specifications become "anything", the rest stands for itself.
        std::string pattern;
        std::size_t last = 0;
        for (auto it = std::sregex_iterator(value.begin(), value.end(), spec); it != std::sregex_iterator();
             ++it) {
            pattern += quoted(value.substr(last, static_cast<std::size_t>(it->position()) - last)) + "(.*)";
            last = static_cast<std::size_t>(it->position() + it->length());
        }
        pattern += quoted(value.substr(last));
        formats_.emplace_back(pattern);
        // The fixed pieces between the fillings also stand alone in composed texts.
        plain_.push_back(std::regex_replace(value, spec, " "));
    }
    static std::string quoted(const std::string& s) {
        static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
        return std::regex_replace(s, special, R"(\$&)");
    }
    std::vector<std::string> plain_;
    std::vector<std::regex> formats_;
};

// Every text the view and the views inside it show.
inline void gatherViewTexts(const platform::View& view, std::vector<std::string>& out) {
    if (!view.toolTip().empty()) out.push_back(view.toolTip());
    if (const auto* popUp = dynamic_cast<const platform::PopUpButton*>(&view)) {
        if (popUp->menu())
            for (const auto& item : popUp->menu()->items())
                if (!item->isSeparator()) out.push_back(item->title());
    } else if (const auto* button = dynamic_cast<const platform::Button*>(&view)) {
        out.push_back(button->title());
    } else if (const auto* field = dynamic_cast<const platform::TextField*>(&view)) {
        if (!field->isEditable()) out.push_back(field->stringValue());
    } else if (const auto* tabs = dynamic_cast<const platform::TabView*>(&view)) {
        for (const auto& item : tabs->tabViewItems()) {
            out.push_back(item->label());
            gatherViewTexts(item->view(), out);
        }
    }
    for (const auto& sub : view.subviews())
        gatherViewTexts(*sub, out);
}

inline void gatherMenuTexts(const platform::Menu& menu, std::vector<std::string>& out) {
    for (const auto& item : menu.items()) {
        if (item->isSeparator()) continue;
        out.push_back(item->title());
        if (item->submenu()) gatherMenuTexts(*item->submenu(), out);
    }
}

// Installed as the process's window presenter while a test drives the program: gathers, with the window's
// title, the texts of every window each time it is shown or retitled, and of every menu popped up.
class ShownTextRecorder : public platform::WindowPresenter {
  public:
    void windowDidChange(platform::Window& window, platform::WindowChange change) override {
        if (change != platform::WindowChange::Shown && change != platform::WindowChange::Title &&
            change != platform::WindowChange::Content)
            return;
        if (!window.isVisible()) return;
        std::vector<std::string> texts{window.title()};
        gatherViewTexts(window.contentView(), texts);
        add(window.title(), texts);
    }
    void menuDidPopUp(platform::Menu& menu, const platform::View*, platform::Point) override {
        std::vector<std::string> texts;
        gatherMenuTexts(menu, texts);
        add("menu " + menu.title(), texts);
    }
    void statusItemDidChange(platform::StatusItem& item) override {
        std::vector<std::string> texts{item.toolTip()};
        if (item.menu()) gatherMenuTexts(*item.menu(), texts);
        add("status menu", texts);
    }
    void statusItemWasRemoved(platform::StatusItem&) override {}
    // Texts of a window the test reaches itself (a sheet, a window shown before the recorder).
    void addWindow(const platform::Window& window) {
        std::vector<std::string> texts{window.title()};
        gatherViewTexts(window.contentView(), texts);
        add(window.title(), texts);
    }
    void addTexts(const std::string& where, const std::vector<std::string>& texts) { add(where, texts); }

    // "where: text" for every text the tables do not explain, passing over `ignored` (what the test put in)
    // wherever it stands in a text.
    std::vector<std::string> unexplained(const ShippedTexts& tables,
                                         const std::set<std::string>& ignored) const {
        std::vector<std::string> out;
        for (const auto& [text, where] : seen_) {
            // The test's own texts stand for themselves inside composed ones ("Title : Dentist").
            std::string rest = text;
            for (const std::string& own : ignored)
                for (std::size_t at; !own.empty() && (at = rest.find(own)) != std::string::npos;)
                    rest.replace(at, own.size(), " ");
            if (!rest.empty() && !tables.explains(rest)) out.push_back(where + ": " + text);
        }
        return out;
    }
    std::set<std::string> windowsSeen() const { return windows_; }

  private:
    void add(const std::string& where, const std::vector<std::string>& texts) {
        windows_.insert(where);
        for (const std::string& t : texts)
            seen_.emplace(t, where);
    }
    std::map<std::string, std::string> seen_;  // text -> the first window it was seen in
    std::set<std::string> windows_;
};

// The localisations a program ships besides English: the folders of the resources (platform/resources),
// and a test's name for each ("zh-Hans" as "zh_Hans").
inline std::vector<std::string> shippedLocalizations(const std::string& resources) {
    std::vector<std::string> out;
    for (const std::string& l : platform::availableLocalizations(resources))
        if (l != "en" && l != "Base") out.push_back(l);
    return out;
}
inline std::string localizationTestName(std::string localization) {
    for (char& c : localization)
        if (c == '-') c = '_';
    return localization;
}

// Records, while it lives, each key looked up that the chosen localisation's table lacks.
class MissedLookups {
  public:
    MissedLookups() {
        platform::Localization::setMissRecorder(
            [this](const std::string& localization, const std::string& table, const std::string& key) {
                std::lock_guard<std::mutex> lock(mu_);
                misses_.insert(localization + " " + table + ": \"" + key + "\"");
            });
    }
    ~MissedLookups() { platform::Localization::setMissRecorder(nullptr); }
    MissedLookups(const MissedLookups&) = delete;
    MissedLookups& operator=(const MissedLookups&) = delete;
    std::set<std::string> misses() {
        std::lock_guard<std::mutex> lock(mu_);
        return misses_;
    }

  private:
    std::mutex mu_;
    std::set<std::string> misses_;
};

// The texts one a line, for a failure message.
template <class Texts>
std::string listed(const Texts& texts) {
    std::string out;
    for (const std::string& t : texts)
        out += "\n  " + t;
    return out;
}

}  // namespace testsupport
