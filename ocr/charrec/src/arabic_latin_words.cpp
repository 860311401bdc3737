// Latin words inside Arabic lines. Until their re-reading in English is built, an Arabic line keeps the
// Arabic build's reading of them; the answer 0 tells the driver nothing was re-read.
#include "ocrcharrec/line_driver.h"

namespace ocr {

int ArabicRereadLatinWords(OcrNode*, OcrImage, OcrNodeList*, int, const RecogOptions*, int) {
    return 0;
}

}  // namespace ocr
