// hold_file.exe NAME SECONDS: holds an existing file open for writing, sharing it for reading
// only, so that tests can see what another process gets when it tries to create that file.
// It says "held" once the file is held, so a test can wait for that line before going on.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <array>

namespace {

void Say(DWORD which, const char* text) {
  HANDLE out = ::GetStdHandle(which);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    return;
  }
  DWORD length = 0;
  while (text[length] != '\0') {
    ++length;
  }
  DWORD written = 0;
  ::WriteFile(out, text, length, &written, nullptr);
}

void SayOpenFailure(DWORD code) {
  std::array<char, 11> digits = {};
  char* first = digits.data() + digits.size() - 1;
  do {
    *--first = static_cast<char>('0' + code % 10);
    code /= 10;
  } while (code != 0);
  Say(STD_ERROR_HANDLE, "hold_file: cannot open the file, error ");
  Say(STD_ERROR_HANDLE, first);
  Say(STD_ERROR_HANDLE, "\r\n");
}

// A whole non-negative number of seconds, or -1 for anything else.
long ParseSeconds(const char* text) {
  if (*text == '\0') {
    return -1;
  }
  long seconds = 0;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') {
      return -1;
    }
    seconds = seconds * 10 + (*text - '0');
    if (seconds > 86400) {
      return -1;
    }
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    Say(STD_ERROR_HANDLE, "usage: hold_file NAME SECONDS\r\n");
    return 2;
  }
  const long seconds = ParseSeconds(argv[2]);
  if (seconds < 0) {
    Say(STD_ERROR_HANDLE, "hold_file: SECONDS must be a whole number of at most 86400\r\n");
    return 2;
  }
  // FILE_SHARE_READ, as pair itself shares its output: a writer is then refused whatever
  // access it asks for, and a reader is still let in.
  HANDLE file = ::CreateFileA(argv[1], GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    SayOpenFailure(::GetLastError());
    return 1;
  }
  // Written in one call, so a reader of a pipe never sees half of it.
  Say(STD_OUTPUT_HANDLE, "held\r\n");
  ::Sleep(static_cast<DWORD>(seconds) * 1000);
  ::CloseHandle(file);
  return 0;
}
