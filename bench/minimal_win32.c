/* The least a run of pair must do on Windows: read pair.in, create pair.out, write one
 * 13-byte line, exit. Timing it under Wine gives the floor that pair's own time stands on. */

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

static const char kLine[13] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '\r', '\n'};

static void Fail(DWORD code) { ExitProcess(code); }

int main(void) {
  char buffer[128];
  DWORD count = 0;
  HANDLE file = CreateFileA("pair.in", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE || !ReadFile(file, buffer, sizeof buffer, &count, NULL) ||
      !CloseHandle(file)) {
    Fail(GetLastError());
  }
  file = CreateFileA("pair.out", GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE || !WriteFile(file, kLine, sizeof kLine, &count, NULL)) {
    Fail(GetLastError());
  }
  /* A short write would make the timing a lie, so it fails the run as a full disk would. */
  if (count != sizeof kLine) {
    Fail(ERROR_DISK_FULL);
  }
  if (!CloseHandle(file)) {
    Fail(GetLastError());
  }
  ExitProcess(0);
}
