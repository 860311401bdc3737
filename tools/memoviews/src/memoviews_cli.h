// memoviews: the memo application's views over the memo store of the user (HOME), as view trees or
// pictures, without a desktop.
//   memoviews tree VIEW [--width W] [--height H] [--memo GUID] [--edit] [--screen W,H] [--png FILE]
// VIEW is board, tabbar, sheet, alert, overlay or pinned (detail is not built yet and is refused).
// One view a line, two spaces a level: `Class x,y,w,h [hidden] [title="..."] [image="..."] [state=N]`.
// Errors go to stderr with exit status 2.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace memoviews {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace memoviews
