#include "docs/error_table.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>

namespace pair::testing {

namespace {

constexpr const char* kSection = "## Error numbers";
constexpr const char* kHeader = "| errno | Windows code | number reported |";
constexpr int kLastErrno = 4095;

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The value of an errno name on this system; the C library names each value once, so the
// aliases are added by hand.
std::optional<int> ErrnoValue(const std::string& name) {
  for (int value = 1; value <= kLastErrno; ++value) {
    const char* known = ::strerrorname_np(value);
    if (known != nullptr && name == known) {
      return value;
    }
  }
  const std::pair<const char*, int> aliases[] = {
      {"EWOULDBLOCK", EWOULDBLOCK}, {"EDEADLOCK", EDEADLOCK}, {"ENOTSUP", ENOTSUP}};
  for (const auto& [alias, value] : aliases) {
    if (name == alias) {
      return value;
    }
  }
  return std::nullopt;
}

// The leading decimal number of a cell such as "2 (file not found)".
std::optional<std::uint32_t> LeadingNumber(const std::string& cell) {
  std::smatch match;
  if (!std::regex_search(cell, match, std::regex("^([0-9]+)\\b"))) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(std::stoul(match[1].str()));
}

}  // namespace

const ErrnoRow* ErrorTable::Find(int value) const {
  for (const ErrnoRow& row : errnos) {
    if (row.value == value) {
      return &row;
    }
  }
  return nullptr;
}

const ConditionRow* ErrorTable::Condition(const std::string& text) const {
  for (const ConditionRow& row : conditions) {
    if (row.text == text) {
      return &row;
    }
  }
  return nullptr;
}

std::uint32_t ErrorTable::NumberFor(int value) const {
  if (const ErrnoRow* row = Find(value); row != nullptr) {
    return row->number;
  }
  const ConditionRow* other = Condition("anything else");
  return other != nullptr ? other->number : 0;
}

ErrorTable ReadErrorTable(const std::string& readmePath) {
  ErrorTable table;
  std::ifstream in(readmePath);
  if (!in) {
    table.problem = readmePath + " cannot be read";
    return table;
  }
  bool inSection = false;
  bool inTable = false;
  bool headerSeen = false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) {
      inSection = line == kSection;
      inTable = false;
      continue;
    }
    if (!inSection) {
      continue;
    }
    if (line == kHeader) {
      inTable = headerSeen = true;
      continue;
    }
    if (!inTable) {
      continue;
    }
    if (line.rfind('|', 0) != 0) {
      inTable = false;
      continue;
    }
    if (line.find_first_not_of("|- ") == std::string::npos) {
      continue;  // the row under the header
    }
    std::vector<std::string> cells;
    std::size_t start = 1;
    for (std::size_t bar = line.find('|', start); bar != std::string::npos;
         bar = line.find('|', start)) {
      cells.push_back(Trim(line.substr(start, bar - start)));
      start = bar + 1;
    }
    const std::optional<std::uint32_t> code =
        cells.size() == 3 ? LeadingNumber(cells[1]) : std::nullopt;
    const std::optional<std::uint32_t> number =
        cells.size() == 3 ? LeadingNumber(cells[2]) : std::nullopt;
    if (!code || !number) {
      table.problem = "a row of the error table is not \"| errno | code | number |\": " + line;
      return table;
    }
    std::size_t from = 0;
    while (from <= cells[0].size()) {
      std::size_t comma = cells[0].find(", ", from);
      if (comma == std::string::npos) {
        comma = cells[0].size();
      }
      const std::string item = cells[0].substr(from, comma - from);
      from = comma + 2;
      std::smatch match;
      if (std::regex_match(item, match, std::regex("(E[A-Z0-9]+)\\b ?(.*)"))) {
        const std::optional<int> value = ErrnoValue(match[1].str());
        if (!value) {
          table.problem = "the error table names " + match[1].str() + ", no errno of this system";
          return table;
        }
        table.errnos.push_back({match[1].str(), *value, match[2].str(), *code, *number});
      } else {
        table.conditions.push_back({item, *code, *number});
      }
    }
  }
  if (!headerSeen) {
    table.problem = std::string(readmePath) + " has no table headed \"" + kHeader + "\" under \"" +
                    kSection + "\"";
  } else if (table.Condition("anything else") == nullptr) {
    table.problem = "the error table has no row for \"anything else\"";
  }
  return table;
}

}  // namespace pair::testing
