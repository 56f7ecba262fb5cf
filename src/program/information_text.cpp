#include "program/information_text.h"

namespace pair {

// NOLINTBEGIN(cppcoreguidelines-macro-usage): string literals are joined only by macros.
// The example is one a user of the system's own shells can type. On Windows a line for cmd,
// with the file named before echo, since cmd would take a lone digit right before ">" for a
// handle number, and one for PowerShell, whose own ways to write a file may write UTF-16; one
// command a line, since PowerShell 5.1 rejects cmd's "&&". The last line names the document
// the system's package carries.
#if defined(_WIN32)
#define PAIR_LINE_END "\r\n"
#define PAIR_USAGE "Usage: pair [/? | --help | --version]"
#define PAIR_EXAMPLE                                                                        \
  "  >pair.in echo 1000                                      (in cmd)" PAIR_LINE_END        \
  "  Set-Content -Path pair.in -Value 1000 -Encoding Ascii   (in PowerShell)" PAIR_LINE_END \
  "  pair" PAIR_LINE_END                                                                    \
  "  type pair.out                                           (it shows 7069)"
#define PAIR_HELP_SWITCH "  /?, --help  show this text and exit"
#define PAIR_VERSION_SWITCH "  --version   show the version and exit"
#define PAIR_DOCUMENT "The .zip's README.txt and manual.html tell more."
#else
#define PAIR_LINE_END "\n"
#define PAIR_USAGE "Usage: pair [--help | --version]"
#define PAIR_EXAMPLE "  echo 1000 > pair.in && pair && cat pair.out      (it shows 7069)"
#define PAIR_HELP_SWITCH "  --help     show this text and exit"
#define PAIR_VERSION_SWITCH "  --version  show the version and exit"
#define PAIR_DOCUMENT "The manual page pair(1) tells the rest."
#endif
#ifndef PAIR_VERSION
#error "PAIR_VERSION must be defined by the build"
#endif

// clang-format off
const std::string_view kUsageText =
    PAIR_USAGE PAIR_LINE_END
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
    PAIR_HELP_SWITCH PAIR_LINE_END
    PAIR_VERSION_SWITCH PAIR_LINE_END
    PAIR_LINE_END
    "A switch acts only alone: any other command line is ignored, and pair counts." PAIR_LINE_END
    PAIR_DOCUMENT PAIR_LINE_END;
// clang-format on

const std::string_view kVersionText = "pair " PAIR_VERSION PAIR_LINE_END;

#undef PAIR_DOCUMENT
#undef PAIR_VERSION_SWITCH
#undef PAIR_HELP_SWITCH
#undef PAIR_EXAMPLE
#undef PAIR_USAGE
#undef PAIR_LINE_END
// NOLINTEND(cppcoreguidelines-macro-usage)

}  // namespace pair
