// ocr codepage N: standard input in code page N (932, 936, 950, 28591, 65001) to UTF-8; exits 1 when the
// conversion refuses the code page or cuts the text short.
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "commands.h"
#include "langres/code_pages.h"

namespace ocrtool {

int codepageCommand(const Args& args) {
    if (args.size() != 1) return usageError(takes("codepage N < input"));
    int codePage = std::atoi(args[0].c_str());
    std::string in((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    // Three output bytes at most for one input byte, and room for the terminator.
    std::vector<char> out(in.size() * 3 + 8, 0);
    int r = langres::CodePageTextToUtf8(out.data(), static_cast<int>(out.size()),
                                        reinterpret_cast<const std::uint8_t*>(in.data()),
                                        static_cast<int>(in.size()), codePage);
    std::cout << out.data();
    return r == 0 ? 0 : 1;
}

}  // namespace ocrtool
