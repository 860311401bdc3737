// Template forms judged on other writers: each real sample read by the template records of every form but
// its own writer's real-ink forms, as a writer the data never saw, and each form's first matches counted
// for its own letter and for others. Run on the writers a data file was built from, it names the real
// forms that only ever win for wrong letters (hwreval real --judge-forms).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace hwreval {

// One template record of `hwr recognize --explain`.
struct FormRecord {
    char32_t code = 0;
    std::string source, form;
};

// The first record of one explain line that is not a real-ink form named in `ownForms` (the ids of the
// sample's own writer's samples); nullopt when the line has no other record.
std::optional<FormRecord> firstOtherWritersRecord(const std::string& explainLine,
                                                  const std::set<std::string>& ownForms);

// A form's first matches over other writers' samples: of its own letter (under the task's rule) and of
// other letters, these listed in the order met.
struct FormJudgement {
    size_t right = 0, wrong = 0;
    std::u32string wrongLetters;
};
using FormKey = std::tuple<char32_t, std::string, std::string>;  // code, source, form
using FormJudgements = std::map<FormKey, FormJudgement>;

}  // namespace hwreval
