#pragma once

#include <cstdint>
#include <string_view>

namespace pair::reference {

struct WordValue {
  std::int32_t value;
  std::int32_t code;  // 0, or 106 when the first word is not a valid number
};

// The first integer of a whole "pair.in" content, worked out on the materialised first word
// with plain string code, so that it shares nothing with the streaming reader it checks.
WordValue ReadInteger(std::string_view content);

}  // namespace pair::reference
