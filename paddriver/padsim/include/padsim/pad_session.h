// Pad sessions: plain pen samples as a pad reports them, one sample an input report, kept in a text file
// that names the pad family. The pad emulator plays them; `padreplay --encode` writes them from ink.
//
// Session file format (UTF-8 text, every line ended by '\n'):
//
//     padsession 1 elan
//     # TIME PEN X Y KEYS PRESSURE
//     0 1 412 388 - 0
//     8 1 415 390 - 0
//     16 0 415 390 - 0
//     816 0 415 390 L 0
//
// - The first line is "padsession", the format version 1 and the family, "elan" or "mosart".
// - Empty lines and lines beginning with '#' are comments.
// - Every other line is one sample, six fields separated by spaces or tabs:
//   TIME      milliseconds since the session began: a whole number, not less than the previous sample's;
//   PEN       1 while the pen touches the pad, else 0;
//   X, Y      the raw position: 0..1023 on an Elan pad, 0..4096 on a MosArt pad;
//   KEYS      the pad keys held down: "-" for none, else key names from L, M, R, Ex, Clr joined by "+"
//             ("L", "L+Clr");
//   PRESSURE  0..255 (an Elan pad sends no pressure; the value is kept but not sent).
// - A sample line that does not hold exactly such values, and a last line that lacks its '\n' (a file cut
//   short), is dropped and counted; reading goes on with the next line.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace padsim {

enum class PadFamily { Elan, MosArt };

const char* familyName(PadFamily family);  // "elan", "mosart"
bool parseFamily(const std::string& name, PadFamily& family);
std::int32_t familyRawMax(PadFamily family);   // 1023, 4096
std::int32_t familyPadType(PadFamily family);  // the QZHidPadManager type: 0, 1

struct PenSample {
    std::int64_t timeMs = 0;
    bool pen = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint8_t keys = 0;  // status-byte key bits (kPadStatusL ...)
    std::uint8_t pressure = 0;
    bool operator==(const PenSample&) const = default;
};

struct PadSession {
    PadFamily family = PadFamily::Elan;
    std::vector<PenSample> samples;
    std::size_t droppedRecords = 0;  // sample lines dropped while reading
};

// "-" or names joined by "+"; parsing accepts exactly that form.
std::string formatPadKeys(std::uint8_t keys);
bool parsePadKeys(const std::string& text, std::uint8_t& keys);
// One key name ("L", "M", "R", "Ex", "Clr") to its status bit.
bool parsePadKeyName(const std::string& name, std::uint8_t& bit);

// False (with the reason in *error) only when the text is not a session file at all (a missing or
// unknown header); bad sample lines are counted in droppedRecords.
bool readPadSession(std::istream& in, PadSession& session, std::string* error);
bool readPadSessionFile(const std::string& path, PadSession& session, std::string* error);
void writePadSession(std::ostream& out, const PadSession& session);

}  // namespace padsim
