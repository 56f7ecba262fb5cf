#include "counting/command_line.h"
#include "counting/program.h"

#if defined(_WIN32)
#include "platform/platform_win32.h"
using SystemPlatform = pair::WindowsPlatform;
#else
#include "platform/platform_posix.h"
using SystemPlatform = pair::PosixPlatform;
#endif

namespace {

// Both live for the whole run, set up before it starts, with nothing allocated.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
constinit SystemPlatform platform;
constinit pair::Program program{platform};
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

}  // namespace

int main(int argc, char** argv) { program.Run(pair::ReadCommandLine(argc, argv)); }
