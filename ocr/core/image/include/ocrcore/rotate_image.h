// The rotator of the line-image kernel: quarter turns, flips, crop-and-turn of 1-bit kernel bitmaps, turns of
// boxes between the upright and the turned frame, and a rotation by an angle. The consuming operations take
// heap bitmaps, detach and delete them, and hand back a new heap bitmap.
#pragma once

#include "ocrcore/hd_bitmap.h"

namespace ocr {

class CRotateBase {
  public:
    virtual bool TurnNodeBox(OcrNode* node, int code) = 0;
    virtual CHDBitmap* CropAndTurn(PackedRect box, int mode, CHDBitmap* bitmap) = 0;
    virtual CHDBitmap* TurnQuarter(CHDBitmap* bitmap, int angle) = 0;
    virtual ~CRotateBase() = default;
};

class CRotateImage : public CRotateBase {
  public:
    explicit CRotateImage(CHDBitmap* source);
    bool TurnNodeBox(OcrNode* node, int code) override;
    CHDBitmap* CropAndTurn(PackedRect box, int mode, CHDBitmap* bitmap) override;
    CHDBitmap* TurnQuarter(CHDBitmap* bitmap, int angle) override;
    virtual bool TurnBox(PackedRect* box, int code);
    CHDBitmap* FlipOrMirror(int mode, CHDBitmap* bitmap);
    CHDBitmap* RotateByAngle(int direction, const CHDBitmap* bitmap, double degrees);
    // Writes an 8-bit quarter turn of the bitmap to `path`; the source stays with its owner.
    CHDBitmap* DebugTurn90(const CHDBitmap* bitmap, int angle, const char* path);

  private:
    CHDBitmap* source_;
    int width_;
    int stride_;
    int height_;
    int bits_;
};

}  // namespace ocr
