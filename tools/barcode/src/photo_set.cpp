// Reading a folder of real pictures and comparing texts up to their spellings.
#include "barcodetool/photo_set.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace barcodetool {

namespace {

namespace fs = std::filesystem;

bool IsPicture(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* known : {".png", ".jpg", ".jpeg", ".pgm", ".ppm", ".pbm", ".tif", ".tiff", ".bmp"})
        if (ext == known) return true;
    return false;
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool AllDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

std::string WithoutStartStop(std::string text) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd'); };
    if (text.size() >= 2 && letter(text.front()) && letter(text.back()))
        text = text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

bool ReadPhotoSet(const std::string& root, std::vector<PhotoEntry>* entries, std::string* error) {
    std::error_code ec;
    std::vector<fs::path> folders;
    for (const auto& item : fs::directory_iterator(root, ec))
        if (item.is_directory()) folders.push_back(item.path());
    if (ec) {
        *error = "cannot read the folder " + root + ": " + ec.message();
        return false;
    }
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        const std::string name = folder.filename().string();
        const bool noSymbol = StartsWith(name, "falsepositives");
        std::vector<fs::path> pictures;
        for (const auto& item : fs::directory_iterator(folder, ec))
            if (item.is_regular_file() && IsPicture(item.path())) pictures.push_back(item.path());
        std::sort(pictures.begin(), pictures.end());
        for (const fs::path& picture : pictures) {
            PhotoEntry e{name, name + "/" + picture.filename().string(), std::nullopt};
            if (!noSymbol) {
                fs::path truthFile = picture;
                truthFile.replace_extension(".txt");
                std::ifstream in(truthFile, std::ios::binary);
                if (!in) continue;  // a picture of a symbol whose text is not known is not counted
                std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                    text.pop_back();
                e.truth = text;
            }
            entries->push_back(e);
        }
    }
    if (entries->empty()) {
        *error = "no pictures in the folders of " + root;
        return false;
    }
    return true;
}

std::string UpcEToUpcA(const std::string& upce) {
    if (upce.size() < 7) return upce;
    const std::string d = upce.substr(1, 6);
    const char last = d[5];
    std::string a = upce.substr(0, 1);
    if (last <= '2')
        a += d.substr(0, 2) + last + "0000" + d.substr(2, 3);
    else if (last == '3')
        a += d.substr(0, 3) + "00000" + d.substr(3, 2);
    else if (last == '4')
        a += d.substr(0, 4) + "00000" + d.substr(4, 1);
    else
        a += d.substr(0, 5) + "0000" + last;
    return a + upce.substr(7);
}

std::string Code39FullAsciiPairs(const std::string& text) {
    static const char* const kPunctuation = "!\"#$%&'()*+,-./";  // 33 to 47: /A to /O, but - and . plain
    std::string out;
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '.') {
            out += static_cast<char>(c);
        } else if (c >= 'a' && c <= 'z') {
            out += '+';
            out += static_cast<char>(c - 'a' + 'A');
        } else if (c >= 33 && c <= 47) {
            out += '/';
            out += static_cast<char>('A' + (std::string(kPunctuation).find(static_cast<char>(c))));
        } else if (c == ':') {
            out += "/Z";
        } else if (c >= 1 && c <= 26) {
            out += '$';
            out += static_cast<char>('A' + c - 1);
        } else {
            // %A to %E for 27 to 31, %F to %J for ; to ?, %K to %O for [ to _, %P to %T for { to DEL
            static const std::string kPercent = "\x1b\x1c\x1d\x1e\x1f;<=>?[\\]^_{|}~\x7f";
            const size_t at = kPercent.find(static_cast<char>(c));
            if (at != std::string::npos) {
                out += '%';
                out += static_cast<char>('A' + at);
            } else if (c == 0) {
                out += "%U";
            } else if (c == '@') {
                out += "%V";
            } else if (c == '`') {
                out += "%W";
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

std::string Code32Digits(const std::string& code39) {
    static const std::string kDigits = "0123456789BCDFGHJKLMNPQRSTUVWXYZ";
    if (code39.size() != 6) return {};
    std::uint64_t value = 0;
    for (char c : code39) {
        const size_t d = kDigits.find(c);
        if (d == std::string::npos) return {};
        value = value * 32 + d;
    }
    std::string digits = std::to_string(value);
    if (digits.size() > 9) return {};
    return "A" + std::string(9 - digits.size(), '0') + digits;
}

namespace {

// The same EAN/UPC digits, one side perhaps as UPC-E or without the leading 0 of the EAN-13 form.
bool SameDigits(const std::string& folder, const std::string& truth, const std::string& read) {
    if (read == truth || "0" + read == truth) return true;
    if (StartsWith(folder, "upce") && read.size() >= 8 && read.size() != 13) {
        const std::string a = UpcEToUpcA(read);
        return a == truth || "0" + a == truth;
    }
    return false;
}

}  // namespace

bool SameSymbolText(const std::string& folder, const std::string& truth, const std::string& read) {
    if (read == truth) return true;
    if (StartsWith(folder, "codabar")) return WithoutStartStop(read) == WithoutStartStop(truth);
    if (StartsWith(folder, "code39"))
        return read == Code39FullAsciiPairs(truth) || Code32Digits(read) == truth;
    if (!AllDigits(read) || !AllDigits(truth)) return false;
    if (SameDigits(folder, truth, read)) return true;
    // Outside the add-on folders the expected texts leave out the add-on a symbol may carry.
    if (folder.find("extension") != std::string::npos) return false;
    for (size_t addOn : {2u, 5u})
        if (read.size() > addOn + 7 && SameDigits(folder, truth, read.substr(0, read.size() - addOn)))
            return true;
    return false;
}

}  // namespace barcodetool
