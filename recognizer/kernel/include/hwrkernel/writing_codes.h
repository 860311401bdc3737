// Writing-sequence codes of the recognition data's "seq_mapping" table (directory slot 85) that the data
// builder and the kernel agree on beyond the codes the word rules compare with.
#pragma once

#include <cstdint>

namespace hwr::layout {

// An alphanumeric template of a joined form: a letter as the cut of a joined word leaves it, the join that
// runs on into it or out of it still on. Only a word recogniser reading the letters of a word (recognition
// mode bit 0x40) matches it; a letter written alone never reads as one.
inline constexpr uint16_t kJoinedFormWritingCode = 0xCE4A;

}  // namespace hwr::layout
