// Reading the protocol values from user defaults. A bad value keeps the default and is reported, so a
// typing mistake in a setting shows up instead of silently scrambling every position.
#include "paddriver/qz_hid_pad_options.h"

#include "platform/diagnostics.h"
#include "platform/user_defaults.h"

namespace paddriver {

namespace {

// Starts from the default options and overrides them one by one from user defaults. readString
// fetches a text setting and hands it to that setting's parser, which writes into the options; the
// reduction byte is an integer and is checked separately. A missing setting is passed over
// silently, and a rejected one does not stop the rest from being read.
template <class Parse>
void readString(const platform::UserDefaults& defaults, const char* key, Parse parse) {
    platform::Value v = defaults.objectForKey(key);
    if (v.isNull()) return;
    // This reason stands when the value is not a string, because the parser is then not called;
    // otherwise the parser can replace it.
    std::string why = "not a string";
    if (const std::string* s = v.string(); s && parse(*s, &why)) return;
    platform::reportDiagnostic(std::string("QZHidPad: ignoring setting ") + key + ": " + why);
}

}  // namespace

QZHidPadOptions QZHidPadOptions::fromUserDefaults(const platform::UserDefaults& defaults) {
    QZHidPadOptions o;
    readString(defaults, kKeyNameElanNibbleMaps, [&](const std::string& s, std::string* why) {
        return parseElanNibbleMaps(s, o.elan.nibbleMaps, why);
    });
    readString(defaults, kKeyNameElanChecksum,
               [&](const std::string& s, std::string* why) { return parseElanChecksum(s, o.elan, why); });
    readString(defaults, kKeyNameElanSeedFold,
               [&](const std::string& s, std::string* why) { return parseElanSeedFold(s, o.elan, why); });
    readString(defaults, kKeyNameMosArtKey,
               [&](const std::string& s, std::string* why) { return parseMosArtKey(s, o.mosArt.key, why); });
    platform::Value r = defaults.objectForKey(kKeyNameMosArtReductionByte);
    if (!r.isNull()) {
        // The range is checked before narrowing to a byte; 256 would otherwise wrap to 0. The kind
        // test comes first, so a number held as text is rejected too.
        if (r.kind() == platform::Value::Kind::Integer && r.int64Value() >= 0 && r.int64Value() <= 255)
            o.mosArt.reductionByte = static_cast<std::uint8_t>(r.int64Value());
        else
            platform::reportDiagnostic(std::string("QZHidPad: ignoring setting ") +
                                       kKeyNameMosArtReductionByte + ": not an integer 0..255");
    }
    return o;
}

}  // namespace paddriver
