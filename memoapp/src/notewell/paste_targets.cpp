// The table of paste targets' window classes.
#include "paste_targets.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace notewell {

namespace {

// The Linux programs of each kind as their windows' WM_CLASS classes.
const std::map<std::string, std::vector<std::string>>& defaultClasses() {
    static const std::map<std::string, std::vector<std::string>> table = {
        {"jp.naver.line.mac", {"line.exe", "LINE"}},
        {"com.skype.skype", {"Skype"}},
        {"com.tencent.xinWeChat", {"wechat", "wechat.exe", "WeChat"}},
        {"com.microsoft.Outlook", {"thunderbird", "evolution"}},
        {"com.microsoft.Word", {"wps", "wpsoffice"}},
        {"org.openoffice.script",
         {"libreoffice-writer", "libreoffice-calc", "libreoffice-impress", "libreoffice-draw",
          "libreoffice-math", "libreoffice-startcenter", "libreoffice", "soffice"}},
        {"com.apple.iChat", {"Pidgin", "Empathy"}},
        {"WhatsApp", {"whatsapp-for-linux", "whatsapp-desktop-linux", "WhatsApp"}},
    };
    return table;
}

bool sameClass(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::vector<std::string> pasteTargetClasses(const std::string& bundleIdentifier,
                                            const platform::UserDefaults& defaults) {
    std::vector<std::string> classes = {bundleIdentifier};
    if (auto table = defaults.dictionaryForKey(kPasteTargetClassesKey)) {
        auto it = table->find(bundleIdentifier);
        if (it != table->end() && it->second.array()) {
            for (const platform::Value& v : *it->second.array())
                if (v.string() && !v.string()->empty()) classes.push_back(*v.string());
            return classes;
        }
    }
    auto it = defaultClasses().find(bundleIdentifier);
    if (it != defaultClasses().end()) classes.insert(classes.end(), it->second.begin(), it->second.end());
    return classes;
}

bool isPasteTarget(const std::string& windowClass, const std::string& bundleIdentifier,
                   const platform::UserDefaults& defaults) {
    if (windowClass.empty()) return false;
    for (const std::string& c : pasteTargetClasses(bundleIdentifier, defaults))
        if (sameClass(windowClass, c)) return true;
    return false;
}

}  // namespace notewell
