// memoviews: the memo views from the command line.
#include <iostream>

#include "memoviews_cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return memoviews::run(args, std::cout, std::cerr);
}
