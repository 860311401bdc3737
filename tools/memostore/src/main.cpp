// memostore: create or open the memo store, add memos from page images, list, archive, remove, back up and
// restore. Run without arguments for the usage.
#include <iostream>

#include "memostore_cli.h"

int main(int argc, char** argv) {
    return memostore_cli::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
