#pragma once

#include <string>
#include <vector>

namespace pair::testing {

// One call of a run's list of calls, as strace writes them and as the Windows test build's
// seam logs them: "read(3, \"12\", 128) = 2", "ReadFile(pair.in, 128) = TRUE 12", cut into
// their parts.
struct TracedCall {
  std::string line;  // as written, without a leading process id
  std::string name;
  std::string arguments;
  std::string result;  // "2", "-1 EIO (Input/output error) (INJECTED)", "?"

  [[nodiscard]] bool Injected() const;
  // The first argument as a number, such as the descriptor of read or close; -1 if none.
  [[nodiscard]] int FirstNumber() const;
  // The first argument as written, such as "pair.in" in the seam's list.
  [[nodiscard]] std::string FirstArgument() const;
  // The result's first number, such as the descriptor an open gives; -1 if none.
  [[nodiscard]] long ResultNumber() const;
};

// The calls of a list, one a line; lines that are no call, such as strace's notes, are left
// out.
std::vector<TracedCall> ParseCalls(const std::string& text);

}  // namespace pair::testing
