#include "ocrcharrec/line_driver.h"
#include "ocrcharrec/mixed_lines.h"
namespace ocr {
int OcrRecogLineMixed(OcrNodeList*, const RecogOptions*, OcrNode*, OcrImage) { return 0; }
int ArabicRereadLatinWords(OcrNode*, OcrImage, OcrNodeList*, int, const RecogOptions*, int) { return 0; }
void OcrMergeLatinHorizontal(OcrNodeList*, OcrNode*, OcrNode*, const RecogOptions*) {}
void OcrMergeLatinVertical(OcrNodeList*, OcrNode*, OcrNode*, const RecogOptions*) {}
}
