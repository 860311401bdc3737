// The documents folder: the one rule of the project's path controller, so that memos, dictionaries and the
// other files under it land in the same folder.
#include "documents_folder.h"

#include "foundation/qz_path_controller.h"

namespace memostore {

std::string documentsDirectory() {
    // Without a home folder the store still has a place, as it always had.
    return foundation::QZPathController::documentsDirectory().value_or("/Documents");
}

}  // namespace memostore
