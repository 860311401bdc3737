// The view tree as text, one view a line, two spaces a level:
// `Class x,y,w,h [hidden] [title="..."] [image="..."] [state=N]`, with the class's own name, the frame as
// its superview holds it, a button's or text field's text, the name of a named image and a button's state.
#pragma once

#include <string>

#include "platform/view.h"

namespace memoapp {

std::string viewTreeText(const platform::View& root);
// The class name of a view without its namespace ("MemoView", "Button").
std::string viewClassName(const platform::View& view);

}  // namespace memoapp
