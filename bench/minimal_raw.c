/* The floor of a run: no C library and no start-up code, only the system calls a run cannot do
   without: open, read and close "pair.in", create, write and close "pair.out", exit. The
   shipped program's whole-process time is measured against this one. x86_64 Linux only. */

enum {
  kRead = 0,
  kWrite = 1,
  kOpen = 2,
  kClose = 3,
  kExitGroup = 231,
  kReadOnly = 0,
  kWriteCreateTruncate = 01 | 0100 | 01000, /* O_WRONLY | O_CREAT | O_TRUNC */
};

static long Call(long number, long first, long second, long third) {
  long result;
  __asm__ volatile("syscall"
                   : "=a"(result)
                   : "a"(number), "D"(first), "S"(second), "d"(third)
                   : "rcx", "r11", "memory");
  return result;
}

static const char kCount[13] = {'4', '6', '4', '7', '5', '8', '2', '8', '3', '8', '6', '\r', '\n'};

static int Run(void) {
  char buffer[128];
  long input = Call(kOpen, (long)"pair.in", kReadOnly, 0);
  if (input < 0 || Call(kRead, input, (long)buffer, sizeof buffer) < 0 ||
      Call(kClose, input, 0, 0) != 0) {
    return 2;
  }
  long output = Call(kOpen, (long)"pair.out", kWriteCreateTruncate, 0666);
  if (output < 0 || Call(kWrite, output, (long)kCount, sizeof kCount) != sizeof kCount ||
      Call(kClose, output, 0, 0) != 0) {
    return 5;
  }
  return 0;
}

/* The kernel enters here with the stack aligned to 16 bytes and no return address on it. */
__attribute__((noreturn, used, force_align_arg_pointer)) void _start(void) {
  Call(kExitGroup, Run(), 0, 0);
  __builtin_unreachable();
}
