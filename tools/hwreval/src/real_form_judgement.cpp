// The first template record of a sample that is not one of its own writer's real-ink forms.
#include "hwreval/real_form_judgement.h"

#include <nlohmann/json.hpp>

#include "hwrdata/ink.h"

namespace hwreval {

std::optional<FormRecord> firstOtherWritersRecord(const std::string& explainLine,
                                                  const std::set<std::string>& ownForms) {
    const nlohmann::json j = nlohmann::json::parse(explainLine, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("explain")) return std::nullopt;
    const auto& records = j["explain"]["records"];
    if (!records.is_array()) return std::nullopt;
    for (const auto& r : records) {
        if (!r.is_object()) continue;
        FormRecord f;
        f.source = r.value("source", "");
        f.form = r.value("form", "");
        if (f.source == "real ink" && ownForms.count(f.form)) continue;
        const auto code = hwrdata::singleCodePoint(r.value("code", ""));
        if (!code) continue;
        f.code = *code;
        return f;
    }
    return std::nullopt;
}

}  // namespace hwreval
