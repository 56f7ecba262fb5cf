#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pair::testing {

// A row of the README's table of error numbers ("## Error numbers", the table headed
// "| errno | Windows code | number reported |"), one entry for each name in its first cell.

// An errno the table names, with what follows its name in the cell, such as "from `close`".
struct ErrnoRow {
  std::string name;
  int value;
  std::string condition;
  std::uint32_t code;
  std::uint32_t number;
};

// A cell item that names no errno but a condition, such as "a lock held by another process"
// or "anything else".
struct ConditionRow {
  std::string text;
  std::uint32_t code;
  std::uint32_t number;
};

struct ErrorTable {
  std::vector<ErrnoRow> errnos;
  std::vector<ConditionRow> conditions;
  // Why the table could not be read; empty when it was.
  std::string problem;

  // The row of errno `value`, or nullptr when the table does not name it.
  [[nodiscard]] const ErrnoRow* Find(int value) const;
  // The row of a condition, by its exact text; nullptr when there is none.
  [[nodiscard]] const ConditionRow* Condition(const std::string& text) const;
  // The number reported for errno `value`: its own row's, or that of "anything else".
  [[nodiscard]] std::uint32_t NumberFor(int value) const;
};

ErrorTable ReadErrorTable(const std::string& readmePath);

}  // namespace pair::testing
