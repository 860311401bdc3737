#include "ocrcharrec/line_driver.h"
namespace ocr {
int OcrRecogLineMixed(OcrNodeList*, const RecogOptions*, OcrNode*, OcrImage) { return 0; }
int ArabicRereadLatinWords(OcrNode*, OcrImage, OcrNodeList*, int, const RecogOptions*, int) { return 0; }
}
