// Input sources: keyboard layouts and palettes (keyboard viewer, character palette) that can be listed,
// enabled and selected. On this desktop the two palettes are programs: the on-screen keyboard and the
// character map, found by their desktop entries and started when selected; keyboard layouts are not offered
// through this layer, so callers take their "no matching input source" path for them. The recording fake has
// a catalogue of its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kTISTypeKeyboardViewer = "TISTypeKeyboardViewer";
inline constexpr const char* kTISTypeCharacterPalette = "TISTypeCharacterPalette";
inline constexpr const char* kTISTypeKeyboardLayout = "TISTypeKeyboardLayout";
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

// The desktop's palettes: the keyboard viewer is the on-screen keyboard (onboard), the character palette the
// character map (gnome-characters or gucharmap), each there while its desktop entry is installed in one of
// `applicationFolders` (by default the "applications" folders of $XDG_DATA_HOME and $XDG_DATA_DIRS);
// selecting one starts its program from the entry's command. Enabling a palette that is installed succeeds at
// once.
class DesktopInputSources : public InputSourceService {
  public:
    explicit DesktopInputSources(std::vector<std::string> applicationFolders = {});
    std::vector<InputSource> list(const InputSourceFilter& filter, bool includeAllInstalled) override;
    bool enable(const std::string& id) override;
    bool select(const std::string& id) override;
    std::optional<InputSource> currentKeyboardInputSource() override { return std::nullopt; }
    std::optional<InputSource> inputSourceForLanguage(const std::string&) override { return std::nullopt; }
    // The desktop entry file that stands for the palette, or "" when none is installed.
    std::string desktopEntryFor(const std::string& id) const;

  private:
    std::vector<std::string> folders_;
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
