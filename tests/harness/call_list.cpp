/*
 * Splits traced call lists into TracedCall parts with one regular expression, and provides number
 * accessors that answer -1 when no number is found.
 */
#include "harness/call_list.h"

#include <cstdlib>
#include <regex>

namespace pair::testing {

bool TracedCall::Injected() const { return result.find("(INJECTED)") != std::string::npos; }

int TracedCall::FirstNumber() const {
  char* end = nullptr;
  const long number = std::strtol(arguments.c_str(), &end, 10);
  // Only a number followed by a comma or the end counts: "3, buf" gives 3, while "pair.in, 128"
  // gives -1 because no digit is consumed.
  return end != arguments.c_str() && (*end == ',' || *end == '\0') ? static_cast<int>(number) : -1;
}

std::string TracedCall::FirstArgument() const { return arguments.substr(0, arguments.find(", ")); }

long TracedCall::ResultNumber() const {
  // Takes the first digit or minus sign anywhere, so "TRUE 12" gives 12; a lone "-" converts
  // nothing and gives -1.
  const std::size_t digit = result.find_first_of("-0123456789");
  if (digit == std::string::npos) {
    return -1;
  }
  char* end = nullptr;
  const long number = std::strtol(result.c_str() + digit, &end, 10);
  return end != result.c_str() + digit ? number : -1;
}

std::vector<TracedCall> ParseCalls(const std::string& text) {
  // With strace -f every line starts with the process id; strace pads the result to a column.
  static const std::regex kCall(R"(^(?:[0-9]+ +)?(([A-Za-z0-9_]+)\((.*)\) += (.*))$)");
  std::vector<TracedCall> calls;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    const std::string line = text.substr(start, end - start);
    // A final line without a newline is still parsed; start then passes the end and stops the
    // loop.
    start = end + 1;
    std::smatch match;
    if (std::regex_match(line, match, kCall)) {
      calls.push_back({match[1].str(), match[2].str(), match[3].str(), match[4].str()});
    }
  }
  return calls;
}

}  // namespace pair::testing
