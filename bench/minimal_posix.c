/* The least a run can do: open, read and close "pair.in", then create, write and close
   "pair.out". Whole-process times of the program are measured against this one. */
#include <fcntl.h>
#include <unistd.h>

int main(void) {
  char buffer[128];
  int input = open("pair.in", O_RDONLY);
  if (input < 0 || read(input, buffer, sizeof buffer) < 0 || close(input) != 0) {
    return 2;
  }
  int output = open("pair.out", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (output < 0 || write(output, "46475828386\r\n", 13) != 13 || close(output) != 0) {
    return 5;
  }
  return 0;
}
