#include "program/information_text.h"

namespace pair {

// NOLINTBEGIN(cppcoreguidelines-macro-usage): string literals are joined only by macros.
#if defined(_WIN32)
#define PAIR_LINE_END "\r\n"
#else
#define PAIR_LINE_END "\n"
#endif
#ifndef PAIR_VERSION
#error "PAIR_VERSION must be defined by the build"
#endif

// clang-format off
const std::string_view kUsageText =
    "Usage: pair [--help | --version]" PAIR_LINE_END
    PAIR_LINE_END
    "Reads the limit N from pair.in in the current directory, counts the pairs" PAIR_LINE_END
    "(i, j) with 1 <= i <= j <= N in which i divides j, and writes the count and" PAIR_LINE_END
    "CR LF to pair.out. The first file operation that fails stops the program" PAIR_LINE_END
    "with a one-line report on standard output and its number as exit status." PAIR_LINE_END
    PAIR_LINE_END
    "  --help     show this text and exit" PAIR_LINE_END
    "  --version  show the version and exit" PAIR_LINE_END
    PAIR_LINE_END
    "Other arguments are ignored. The manual page pair(1) tells the rest." PAIR_LINE_END;
// clang-format on

const std::string_view kVersionText = "pair " PAIR_VERSION PAIR_LINE_END;

#undef PAIR_LINE_END
// NOLINTEND(cppcoreguidelines-macro-usage)

}  // namespace pair
