/*
 * Reads a manual page source line by line and fills an ErrorTable from its EXIT STATUS section. A
 * Paragraph collects each single-number tag's code and the Linux-only text that follows it. The
 * finish lambda runs at each new tag, at each heading and at the end of the file. It turns that
 * paragraph into one ConditionRow plus one ErrnoRow per E-name in it. Once problem is set, later
 * paragraphs add no rows, and callers must check problem before using the rows.
 */
#include "docs/error_table.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>

namespace pair::testing {

namespace {

constexpr const char* kSection = ".SH \"EXIT STATUS\"";
constexpr const char* kLinuxOnly = ".\\\" linux-only";
constexpr const char* kEnd = ".\\\" end";
constexpr const char* kLinuxParagraph = "On Linux, ";
constexpr int kLastErrno = 4095;

// The value of an errno name on this system; the C library names each value once, so the
// aliases are added by hand.
std::optional<int> ErrnoValue(const std::string& name) {
  // Tries every value up to kLastErrno. Values the library has no name for give nullptr and are
  // passed over.
  for (int value = 1; value <= kLastErrno; ++value) {
    const char* known = ::strerrorname_np(value);
    if (known != nullptr && name == known) {
      return value;
    }
  }
  // Consulted only after the scan misses, so a name the library itself reports always wins.
  const std::pair<const char*, int> aliases[] = {
      {"EWOULDBLOCK", EWOULDBLOCK}, {"EDEADLOCK", EDEADLOCK}, {"ENOTSUP", ENOTSUP}};
  for (const auto& [alias, value] : aliases) {
    if (name == alias) {
      return value;
    }
  }
  return std::nullopt;
}

// A text line without its font escapes, or a tag line without its macro, such as ".B 2".
std::string PlainText(const std::string& line) {
  // Removes every \fB, \fI, \fR and \fP, then one leading font macro with its space. For example,
  // ".B \fB2\fP" becomes ".B 2" and then "2".
  std::string text = std::regex_replace(line, std::regex("\\\\f[BIRP]"), "");
  return std::regex_replace(text, std::regex("^\\.(B|I|BR|IR|RB|RI) "), "");
}

// One number's paragraph of EXIT STATUS, as it is read.
struct Paragraph {
  std::uint32_t number = 0;
  // Starts equal to number; a "code N" line outside the Linux block replaces it.
  std::uint32_t code = 0;
  // The Linux-only lines joined with single spaces.
  std::string linuxText;
};

}  // namespace

// A linear search that returns the first match, so an errno named in two paragraphs maps to the
// earlier one.
const ErrnoRow* ErrorTable::Find(int value) const {
  for (const ErrnoRow& row : errnos) {
    if (row.value == value) {
      return &row;
    }
  }
  return nullptr;
}

// A substring match; the first paragraph that contains the phrase wins.
const ConditionRow* ErrorTable::Condition(const std::string& phrase) const {
  for (const ConditionRow& row : conditions) {
    if (row.text.find(phrase) != std::string::npos) {
      return &row;
    }
  }
  return nullptr;
}

std::uint32_t ErrorTable::NumberFor(int value) const {
  if (const ErrnoRow* row = Find(value); row != nullptr) {
    return row->number;
  }
  // ReadErrorTable reports a problem when this paragraph is missing, so 0 comes only from such a
  // table.
  const ConditionRow* other = Condition(kAnyOtherErrno);
  return other != nullptr ? other->number : 0;
}

ErrorTable ReadErrorTable(const std::string& manualPath) {
  ErrorTable table;
  std::ifstream in(manualPath);
  // The table comes back with no rows and only the problem set.
  if (!in) {
    table.problem = manualPath + " cannot be read";
    return table;
  }
  std::optional<Paragraph> paragraph;
  const auto finish = [&table, &paragraph]() {
    // A paragraph with no Linux text adds no row, and neither does any paragraph once a problem is
    // recorded.
    if (!paragraph || paragraph->linuxText.empty() || !table.problem.empty()) {
      paragraph.reset();
      return;
    }
    const Paragraph& p = *paragraph;
    // A starts-with test. On a mismatch the problem is recorded, but this paragraph's rows are
    // still added.
    if (p.linuxText.rfind(kLinuxParagraph, 0) != 0) {
      table.problem = "the Linux paragraph of " + std::to_string(p.number) +
                      " does not begin with \"" + kLinuxParagraph + "\": " + p.linuxText;
    }
    table.conditions.push_back({p.linuxText, p.code, p.number});
    // Every whole-word match gives a row, including repeats. "On Linux, EACCES or EPERM." gives
    // two ErrnoRows with the paragraph's code and number.
    const std::regex errnoName("\\bE[A-Z0-9]+\\b");
    for (std::sregex_iterator match(p.linuxText.begin(), p.linuxText.end(), errnoName), end;
         match != end; ++match) {
      const std::optional<int> value = ErrnoValue(match->str());
      if (!value) {
        table.problem = "the manual page names " + match->str() + ", no errno of this system";
        return;
      }
      table.errnos.push_back({match->str(), *value, p.code, p.number});
    }
    paragraph.reset();
  };
  bool inSection = false;
  bool sectionSeen = false;
  bool linuxOnly = false;
  bool tagNext = false;
  std::string line;
  while (std::getline(in, line)) {
    // Any heading closes the open paragraph. sectionSeen keeps track of whether the exact EXIT
    // STATUS heading ever appeared.
    if (line.rfind(".SH ", 0) == 0) {
      finish();
      inSection = line == kSection;
      sectionSeen = sectionSeen || inSection;
      continue;
    }
    if (!inSection) {
      continue;
    }
    if (line == kLinuxOnly || line == kEnd) {
      linuxOnly = line == kLinuxOnly;
      continue;
    }
    // Closes the previous paragraph; the next line is the new tag.
    if (line == ".TP") {
      finish();
      tagNext = true;
      continue;
    }
    const std::string text = PlainText(line);
    if (tagNext) {
      tagNext = false;
      // A tag of one number starts a paragraph; "102, 103, 104" names no code.
      if (std::regex_match(text, std::regex("[0-9]+"))) {
        const auto number = static_cast<std::uint32_t>(std::stoul(text));
        paragraph = Paragraph{number, number, ""};
      }
      continue;
    }
    // The test is on the raw line, so a macro line such as ".B EACCES" is skipped here even though
    // PlainText would strip its macro.
    if (!paragraph || line.rfind('.', 0) == 0) {
      continue;
    }
    if (linuxOnly) {
      paragraph->linuxText += (paragraph->linuxText.empty() ? "" : " ") + text;
    } else if (std::smatch match; std::regex_search(text, match, std::regex("code ([0-9]+)"))) {
      paragraph->code = static_cast<std::uint32_t>(std::stoul(match[1].str()));
    }
  }
  // Closes the paragraph that is still open at the end of the file.
  finish();
  // Returns early so the whole-table checks below cannot overwrite a problem found in a paragraph.
  if (!table.problem.empty()) {
    return table;
  }
  // The checks run in this order, and only the first one that fails is reported.
  if (!sectionSeen) {
    table.problem = manualPath + " has no section " + kSection;
  } else if (table.errnos.empty()) {
    table.problem = manualPath + " names no errno under " + kSection;
  } else if (table.Condition(kAnyOtherErrno) == nullptr) {
    table.problem =
        std::string("no Linux paragraph of the manual page says \"") + kAnyOtherErrno + "\"";
  }
  return table;
}

}  // namespace pair::testing
