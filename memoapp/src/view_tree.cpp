// The view tree as text.
#include "memoapp/view_tree.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "memoapp/memo_resources.h"
#include "memoapp/tab_bar.h"
#include "platform/button.h"
#include "platform/image_view.h"
#include "platform/text_field.h"

namespace memoapp {

namespace {

std::string number(double v) {
    std::ostringstream out;
    if (v == std::floor(v))
        out << static_cast<long long>(v);
    else
        out << std::round(v * 100) / 100;
    return out.str();
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

void dump(const platform::View& view, int depth, std::ostringstream& out) {
    platform::Rect f = view.frame();
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << viewClassName(view) << ' '
        << number(f.minX()) << ',' << number(f.minY()) << ',' << number(f.width()) << ','
        << number(f.height());
    if (view.isHidden()) out << " hidden";
    platform::ImagePtr image;
    if (auto* button = dynamic_cast<const platform::Button*>(&view)) {
        if (!button->title().empty()) out << " title=" << quoted(button->title());
        image = button->image();
    } else if (auto* field = dynamic_cast<const platform::TextField*>(&view)) {
        if (!field->stringValue().empty()) out << " title=" << quoted(field->stringValue());
    } else if (auto* imageView = dynamic_cast<const platform::ImageView*>(&view)) {
        image = imageView->image();
    }
    if (std::string name = image ? nameOfImage(image) : ""; !name.empty()) out << " image=" << quoted(name);
    if (auto* button = dynamic_cast<const platform::Button*>(&view)) out << " state=" << button->state();
    out << '\n';
    // The tabs are cells the bar draws, not views: shown as its children, at their last drawn places.
    if (auto* bar = dynamic_cast<const QZTabBarView*>(&view)) {
        for (const auto& cell : bar->allTabs()) {
            platform::Rect r = cell->mFrame();
            out << std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') << "QZTabCell "
                << number(r.minX()) << ',' << number(r.minY()) << ',' << number(r.width()) << ','
                << number(r.height()) << " title=" << quoted(cell->mTitle())
                << " state=" << (cell->mIsActived() ? 1 : 0) << '\n';
        }
        platform::Rect plus = bar->rectForAddTab();
        out << std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') << "AddTab " << number(plus.minX())
            << ',' << number(plus.minY()) << ',' << number(plus.width()) << ',' << number(plus.height())
            << '\n';
    }
    for (const auto& child : view.subviews())
        dump(*child, depth + 1, out);
}

}  // namespace

std::string viewClassName(const platform::View& view) {
    const char* mangled = typeid(view).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string viewTreeText(const platform::View& root) {
    std::ostringstream out;
    dump(root, 0, out);
    return out.str();
}

}  // namespace memoapp
