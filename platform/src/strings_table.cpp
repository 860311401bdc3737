// String tables: the parser.
#include "strings_table.h"

#include "platform/utf8.h"

namespace platform::strings_table {

namespace {

class Parser {
  public:
    explicit Parser(const std::string& t) : t_(t) {
        if (t_.compare(0, 3, "\xEF\xBB\xBF") == 0) p_ = 3;
    }

    std::optional<Table> run() {
        Table table;
        for (;;) {
            if (!skipSpace()) return std::nullopt;
            if (p_ >= t_.size()) return table;
            auto key = quoted();
            if (!key || !skipSpace() || !expect('=') || !skipSpace()) return std::nullopt;
            auto value = quoted();
            if (!value || !skipSpace() || !expect(';')) return std::nullopt;
            table[*key] = *value;
        }
    }

  private:
    bool expect(char c) {
        if (p_ >= t_.size() || t_[p_] != c) return false;
        ++p_;
        return true;
    }
    // Skips white space and comments; false on an unterminated comment.
    bool skipSpace() {
        while (p_ < t_.size()) {
            char c = t_[p_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++p_;
            } else if (t_.compare(p_, 2, "//") == 0) {
                size_t e = t_.find('\n', p_);
                p_ = e == std::string::npos ? t_.size() : e + 1;
            } else if (t_.compare(p_, 2, "/*") == 0) {
                size_t e = t_.find("*/", p_ + 2);
                if (e == std::string::npos) return false;
                p_ = e + 2;
            } else {
                break;
            }
        }
        return true;
    }
    std::optional<std::string> quoted() {
        if (!expect('"')) return std::nullopt;
        std::string out;
        while (p_ < t_.size()) {
            char c = t_[p_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (p_ >= t_.size()) return std::nullopt;
            char e = t_[p_++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case '0':
                    out += '\0';
                    break;
                case 'U':
                case 'u': {
                    if (p_ + 4 > t_.size()) return std::nullopt;
                    char32_t cp = 0;
                    for (int k = 0; k < 4; ++k) {
                        char h = t_[p_++];
                        int v = h >= '0' && h <= '9'   ? h - '0'
                                : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                       : -1;
                        if (v < 0) return std::nullopt;
                        cp = cp << 4 | static_cast<char32_t>(v);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    out += e;
                    break;
            }
        }
        return std::nullopt;
    }

    const std::string& t_;
    size_t p_ = 0;
};

}  // namespace

std::optional<Table> parse(const std::string& text) {
    return Parser(text).run();
}

}  // namespace platform::strings_table
