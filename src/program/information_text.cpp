#include "program/information_text.h"

namespace pair {

// NOLINTBEGIN(cppcoreguidelines-macro-usage): string literals are joined only by macros.
// The example is one a user of the system's own shell can type: cmd on Windows.
#if defined(_WIN32)
#define PAIR_LINE_END "\r\n"
#define PAIR_EXAMPLE "  echo 1000> pair.in && pair && type pair.out       (it shows 7069)"
#else
#define PAIR_LINE_END "\n"
#define PAIR_EXAMPLE "  echo 1000 > pair.in && pair && cat pair.out      (it shows 7069)"
#endif
#ifndef PAIR_VERSION
#error "PAIR_VERSION must be defined by the build"
#endif

// clang-format off
const std::string_view kUsageText =
    "Usage: pair [--help | --version]" PAIR_LINE_END
    PAIR_LINE_END
    "Counts the pairs (i, j) with 1 <= i <= j <= N in which i divides j. The limit" PAIR_LINE_END
    "N is read from the file pair.in in the current directory, never from the" PAIR_LINE_END
    "command line, and the count is written with CR LF to the file pair.out:" PAIR_LINE_END
    PAIR_LINE_END
    PAIR_EXAMPLE PAIR_LINE_END
    PAIR_LINE_END
    "The first file operation that fails stops the program with a one-line report" PAIR_LINE_END
    "on standard output and the error number as its exit status." PAIR_LINE_END
    PAIR_LINE_END
    "  --help     show this text and exit" PAIR_LINE_END
    "  --version  show the version and exit" PAIR_LINE_END
    PAIR_LINE_END
    "Other arguments are ignored. The manual page pair(1) tells the rest." PAIR_LINE_END;
// clang-format on

const std::string_view kVersionText = "pair " PAIR_VERSION PAIR_LINE_END;

#undef PAIR_EXAMPLE
#undef PAIR_LINE_END
// NOLINTEND(cppcoreguidelines-macro-usage)

}  // namespace pair
