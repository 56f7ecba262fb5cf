#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pair::testing {

// The errors of the manual page's EXIT STATUS: under each number's tag, the Windows code
// ("code NNNN" where it is not the number itself) and the Linux-only paragraph "On Linux, ..."
// that names the errnos, or the conditions, turned into that code.

// An errno that a number's Linux paragraph names.
struct ErrnoRow {
  std::string name;
  int value;
  std::uint32_t code;
  std::uint32_t number;
};

// A number's Linux paragraph as a whole, such as "On Linux, a lock held by another process,
// or ETXTBSY.", with that number's code.
struct ConditionRow {
  std::string text;
  std::uint32_t code;
  std::uint32_t number;
};

// The condition of the errnos that no number's paragraph names.
inline constexpr const char* kAnyOtherErrno = "any error not named here";

struct ErrorTable {
  std::vector<ErrnoRow> errnos;
  std::vector<ConditionRow> conditions;
  // Why the manual page could not be read; empty when it was.
  std::string problem;

  // The row of errno `value`, or nullptr when the manual page does not name it.
  [[nodiscard]] const ErrnoRow* Find(int value) const;
  // The Linux paragraph that holds `phrase`; nullptr when there is none.
  [[nodiscard]] const ConditionRow* Condition(const std::string& phrase) const;
  // The number reported for errno `value`: its own row's, or that of any other errno.
  [[nodiscard]] std::uint32_t NumberFor(int value) const;
};

ErrorTable ReadErrorTable(const std::string& manualPath);

}  // namespace pair::testing
