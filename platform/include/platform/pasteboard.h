// Pasteboard: the general pasteboard through which text and images are handed to other programs. The
// content is a set of declared types, each with its data; declaring types replaces the whole content.
//
// Backends: the desktop's CLIPBOARD selection (X11: this program owns the selection and serves the data when
// another program pastes), and an in-memory pasteboard for headless runs and tests.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ns_error.h"
#include "platform/value.h"

namespace platform {

inline constexpr const char* kPasteboardTypeString = "public.utf8-plain-text";
inline constexpr const char* kPasteboardTypePNG = "public.png";
inline constexpr const char* kPasteboardTypeTIFF = "public.tiff";

class Pasteboard {
  public:
    virtual ~Pasteboard() = default;
    // Replaces the content by the declared types, none holding data yet; answers the new change count.
    virtual long declareTypes(const std::vector<std::string>& types) = 0;
    // Sets the data of a declared type; false for a type that was not declared.
    virtual bool setData(const Bytes& data, const std::string& type) = 0;
    virtual std::vector<std::string> types() const = 0;
    // What this program last put on the pasteboard under the type.
    virtual std::optional<Bytes> dataForType(const std::string& type) const = 0;
    virtual long changeCount() const = 0;

    long clearContents() { return declareTypes({}); }
    bool setString(const std::string& text, const std::string& type = kPasteboardTypeString);
    std::optional<std::string> stringForType(const std::string& type = kPasteboardTypeString) const;
};

// The pasteboard held in memory: the headless one, and the fake of tests.
class MemoryPasteboard : public Pasteboard {
  public:
    long declareTypes(const std::vector<std::string>& types) override;
    bool setData(const Bytes& data, const std::string& type) override;
    std::vector<std::string> types() const override;
    std::optional<Bytes> dataForType(const std::string& type) const override;
    long changeCount() const override;

  private:
    mutable std::mutex mu_;
    std::vector<std::pair<std::string, std::optional<Bytes>>> content_;
    long changeCount_ = 0;
};

// The X11 CLIPBOARD selection of the display in $DISPLAY, served as UTF8_STRING and text/plain for text,
// image/png for PNG data and image/tiff for TIFF data. Null with `error` set when there is no display to
// connect to.
std::shared_ptr<Pasteboard> makeX11Pasteboard(NSErrorPtr* error);

}  // namespace platform
