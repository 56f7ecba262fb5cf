#include "harness/fixtures.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pair::testing {

namespace fs = std::filesystem;

HeldLock::HeldLock(const fs::path& path, short type, int flags, LockKind kind, off_t length) {
  descriptor_ = ::open(path.c_str(), (type == F_WRLCK ? O_WRONLY : O_RDONLY) | flags);
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_len = length;
  bool locked = descriptor_ != -1;
  if (locked && kind == LockKind::kOpenFileDescription) {
    // Waits for the lock: a device such as /dev/null is shared with every test running at the
    // same time, and the same case of another build's suite may hold it for a moment.
    locked = ::fcntl(descriptor_, F_OFD_SETLKW, &lock) == 0;
  } else if (locked && kind == LockKind::kRecord) {
    locked = ::fcntl(descriptor_, F_SETLK, &lock) == 0;
  } else if (locked && kind == LockKind::kWholeFile) {
    locked = ::flock(descriptor_, (type == F_WRLCK ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
  }
  if (!locked) {
    ADD_FAILURE() << "lock " << path << ": " << std::strerror(errno);
  }
}

HeldLock::~HeldLock() { ::close(descriptor_); }

std::string HeldLock::ReadAvailable() const {
  std::string content;
  std::array<char, 256> buffer{};
  ssize_t got = 0;
  while ((got = ::read(descriptor_, buffer.data(), buffer.size())) > 0) {
    content.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return content;
}

HeldByWindowsProcess::HeldByWindowsProcess(const fs::path& directory, const char* name) {
  const char* holder = std::getenv("PAIR_HOLD_FILE");
  const char* runner = std::getenv("PAIR_RUNNER");
  if (holder == nullptr || runner == nullptr) {
    ADD_FAILURE() << "PAIR_HOLD_FILE and PAIR_RUNNER must both be set";
    return;
  }
  // Long enough for any run of the program, short enough if the kill goes astray. Its
  // complaints go with its output, so that a failure to hold shows why.
  ChildSetup setup;
  setup.command = {runner, fs::absolute(holder).string(), name, "60"};
  setup.directory = directory;
  setup.errorWithOutput = true;
  setup.fixedAddresses = true;
  holder_ = Start(setup);
  std::string said;
  std::array<char, 64> buffer{};
  ssize_t got = 0;
  while (said.find("held\r\n") == std::string::npos &&
         (got = ::read(holder_.output, buffer.data(), buffer.size())) > 0) {
    said.append(buffer.data(), static_cast<std::size_t>(got));
  }
  holding_ = said.find("held\r\n") != std::string::npos;
  if (!holding_) {
    ADD_FAILURE() << "hold_file " << name << " did not hold it; it said: " << said;
  }
}

HeldByWindowsProcess::~HeldByWindowsProcess() { Kill(holder_); }

void BindUnixSocket(const fs::path& path) {
  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  ASSERT_LT(name.size(), sizeof address.sun_path) << name;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  const bool bound =
      descriptor != -1 &&
      ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  const int error = errno;
  ::close(descriptor);
  ASSERT_TRUE(bound) << "bind " << name << ": " << std::strerror(error);
  ASSERT_TRUE(fs::is_socket(path)) << name;
}

}  // namespace pair::testing
