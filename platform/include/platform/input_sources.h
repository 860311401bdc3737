// Input sources: keyboard layouts, input methods and palettes (keyboard viewer, character palette) that can
// be listed, enabled and selected. On this desktop the two palettes are programs: the on-screen keyboard and
// the character map, found by their desktop entries and started when selected. The keyboard sources are
// IBus's engines and the sources of GNOME's input-source settings; a source is switched to through IBus. The
// recording fake has a catalogue of its own.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

inline constexpr const char* kTISTypeKeyboardViewer = "TISTypeKeyboardViewer";
inline constexpr const char* kTISTypeCharacterPalette = "TISTypeCharacterPalette";
inline constexpr const char* kTISTypeKeyboardLayout = "TISTypeKeyboardLayout";
inline constexpr const char* kTISTypeKeyboardInputMode = "TISTypeKeyboardInputMode";
inline constexpr const char* kTISCategoryPaletteInputSource = "TISCategoryPaletteInputSource";
inline constexpr const char* kTISCategoryKeyboardInputSource = "TISCategoryKeyboardInputSource";

struct InputSource {
    std::string id;
    std::string type;
    std::string category;
    std::vector<std::string> languages;  // first is the primary language
    bool enabled = true;
};

// The properties a listed source must have; an absent property matches any.
struct InputSourceFilter {
    std::optional<std::string> type;
    std::optional<std::string> category;
    std::optional<std::string> id;
    bool matches(const InputSource& s) const {
        return (!type || *type == s.type) && (!category || *category == s.category) && (!id || *id == s.id);
    }
};

class InputSourceService {
  public:
    virtual ~InputSourceService() = default;
    // Enabled sources that match, or every installed one that matches.
    virtual std::vector<InputSource> list(const InputSourceFilter& filter, bool includeAllInstalled) = 0;
    virtual bool enable(const std::string& id) = 0;
    virtual bool select(const std::string& id) = 0;
    virtual std::optional<InputSource> currentKeyboardInputSource() = 0;
    // The keyboard source to select for a language, when there is one.
    virtual std::optional<InputSource> inputSourceForLanguage(const std::string& language) = 0;
};

// The identifiers of the two palettes.
inline constexpr const char* kKeyboardViewerSourceID = "com.apple.KeyboardViewer";
inline constexpr const char* kCharacterPaletteSourceID = "com.apple.CharacterPaletteIM";

// Where the keyboard sources are read and switched: the `ibus` program (its "engine" command reads and sets
// the engine of a running IBus), the folders of IBus's component files (the engines installed and their
// languages; by default $IBUS_COMPONENT_PATH, else /usr/share/ibus/component), and GNOME's input-source
// settings (org.gnome.desktop.input-sources: its "sources" in the user's order, the latest used first in
// "mru-sources") from the user's settings store, or from a key file in place of it.
struct KeyboardSourceSettings {
    std::string ibusProgram = "ibus";
    std::vector<std::string> ibusComponentFolders;
    std::string gnomeSettingsKeyFile;
};

// The keyboard sources: GNOME's sources in its order ("xkb:us", "ibus:anthy"), then the IBus engines it does
// not name ("ibus:xkb:us::eng"); each with its languages, the primary first. The current one is IBus's engine
// while IBus runs, else GNOME's latest used. Selecting goes through IBus: an engine by its name, a GNOME
// layout through IBus's engine for that layout; GNOME itself offers programs no way to switch, which `why`
// then says. Where neither exists the first question reports so once, plainly.
class KeyboardSources {
  public:
    explicit KeyboardSources(KeyboardSourceSettings settings = {});
    std::vector<InputSource> list() const;
    std::optional<InputSource> current() const;
    std::optional<InputSource> forLanguage(const std::string& language) const;
    bool select(const std::string& id, std::string* why) const;
    // What backs the sources, or why there are none ("IBus and GNOME's input-source settings", ...).
    std::string describe() const;

  private:
    struct Engine {
        std::string name;
        std::string language;
        std::string layout;
    };
    std::vector<Engine> engines() const;
    std::optional<std::vector<std::pair<std::string, std::string>>> gnomeSources(const char* key) const;
    std::optional<std::string> ibusEngine() const;
    void reportOnce(const std::string& what) const;
    KeyboardSourceSettings settings_;
    mutable bool reported_ = false;
};

// The desktop's palettes: the keyboard viewer is the on-screen keyboard (onboard), the character palette the
// character map (gnome-characters or gucharmap), each there while its desktop entry is installed in one of
// `applicationFolders` (by default the "applications" folders of $XDG_DATA_HOME and $XDG_DATA_DIRS);
// selecting one starts its program from the entry's command. Enabling a palette that is installed succeeds at
// once.
// The keyboard sources are those of `keyboards`.
class DesktopInputSources : public InputSourceService {
  public:
    explicit DesktopInputSources(std::vector<std::string> applicationFolders = {},
                                 KeyboardSourceSettings keyboards = {});
    std::vector<InputSource> list(const InputSourceFilter& filter, bool includeAllInstalled) override;
    bool enable(const std::string& id) override;
    bool select(const std::string& id) override;
    std::optional<InputSource> currentKeyboardInputSource() override { return keyboards_.current(); }
    std::optional<InputSource> inputSourceForLanguage(const std::string& language) override {
        return keyboards_.forLanguage(language);
    }
    // The desktop entry file that stands for the palette, or "" when none is installed.
    std::string desktopEntryFor(const std::string& id) const;

  private:
    std::vector<std::string> folders_;
    KeyboardSources keyboards_;
};

// The arguments of a desktop entry's Exec value: quoted arguments unquoted, field codes (%f, %U, ...) left
// out, "%%" as "%". Empty for a value that cannot be read.
std::vector<std::string> desktopEntryArguments(const std::string& exec);

// A catalogue of installed sources with the calls made on it, in order ("enable:ID", "select:ID").
class RecordingInputSources : public InputSourceService {
  public:
    void install(InputSource source) { installed_.push_back(std::move(source)); }
    std::vector<InputSource> list(const InputSourceFilter& filter, bool includeAllInstalled) override;
    bool enable(const std::string& id) override;
    bool select(const std::string& id) override;
    std::optional<InputSource> currentKeyboardInputSource() override;
    std::optional<InputSource> inputSourceForLanguage(const std::string& language) override;
    const std::vector<std::string>& calls() const { return calls_; }
    const std::optional<std::string>& selectedKeyboard() const { return selectedKeyboard_; }
    void setSelectedKeyboard(std::string id) { selectedKeyboard_ = std::move(id); }

  private:
    InputSource* find(const std::string& id);
    std::vector<InputSource> installed_;
    std::vector<std::string> calls_;
    std::optional<std::string> selectedKeyboard_;
};

}  // namespace platform
