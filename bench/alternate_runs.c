/* Runs programs in turn in the current directory, round after round, and prints for each the
   median wall time of a run, its median minor page faults, and the median of its per-round
   ratio to the first program. Alternating the runs lets every program see the same machine.
   Usage: alternate_runs ROUNDS [NAME=]PROGRAM... (each run must exit with 0). */
#define _GNU_SOURCE
#include <errno.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

enum { kWarmUpRounds = 20, kMaxPrograms = 8 };

extern char** environ;

static double Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

/* One run of `program`: its wall time in seconds, its minor page faults in `faults`. */
static double RunOnce(const char* program, long* faults) {
  char* arguments[] = {(char*)program, NULL};
  const double start = Now();
  pid_t child;
  const int error = posix_spawn(&child, program, NULL, NULL, arguments, environ);
  if (error != 0) {
    fprintf(stderr, "alternate_runs: %s: %s\n", program, strerror(error));
    exit(1);
  }
  int status = 0;
  struct rusage usage;
  while (wait4(child, &status, 0, &usage) == -1) {
    if (errno != EINTR) {
      perror("alternate_runs: wait4");
      exit(1);
    }
  }
  const double elapsed = Now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "alternate_runs: %s did not exit with 0 (status %d)\n", program, status);
    exit(1);
  }
  *faults = usage.ru_minflt;
  return elapsed;
}

static int CompareDoubles(const void* left, const void* right) {
  const double a = *(const double*)left;
  const double b = *(const double*)right;
  return (a > b) - (a < b);
}

static double Median(double* values, int count) {
  qsort(values, (size_t)count, sizeof *values, CompareDoubles);
  return count % 2 != 0 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? atoi(argv[1]) : 0;
  const int programs = argc - 2;
  if (rounds < 1 || programs < 1 || programs > kMaxPrograms) {
    fprintf(stderr, "usage: alternate_runs ROUNDS [NAME=]PROGRAM... (at most %d programs)\n",
            kMaxPrograms);
    return 2;
  }
  const char* names[kMaxPrograms];
  const char* paths[kMaxPrograms];
  for (int program = 0; program < programs; ++program) {
    const char* argument = argv[2 + program];
    const char* equals = strchr(argument, '=');
    names[program] = equals != NULL ? strndup(argument, (size_t)(equals - argument)) : argument;
    paths[program] = equals != NULL ? equals + 1 : argument;
  }
  double* times = calloc((size_t)(rounds * programs), sizeof *times);
  double* faults = calloc((size_t)(rounds * programs), sizeof *faults);
  double* ratios = calloc((size_t)rounds, sizeof *ratios);
  double* column = calloc((size_t)rounds, sizeof *column);
  if (times == NULL || faults == NULL || ratios == NULL || column == NULL) {
    perror("alternate_runs");
    return 1;
  }
  for (int round = -kWarmUpRounds; round < rounds; ++round) {
    /* Each round starts with another program, so that none always follows the same one. */
    for (int step = 0; step < programs; ++step) {
      const int program = (step + (round < 0 ? 0 : round)) % programs;
      long pageFaults = 0;
      const double elapsed = RunOnce(paths[program], &pageFaults);
      if (round >= 0) {
        times[round * programs + program] = elapsed;
        faults[round * programs + program] = (double)pageFaults;
      }
    }
  }
  printf("%-12s %12s %14s %12s\n", "program", "median (us)", "minor faults", "ratio");
  for (int program = 0; program < programs; ++program) {
    for (int round = 0; round < rounds; ++round) {
      ratios[round] = times[round * programs + program] / times[round * programs];
      column[round] = times[round * programs + program];
    }
    const double time = Median(column, rounds);
    for (int round = 0; round < rounds; ++round) {
      column[round] = faults[round * programs + program];
    }
    printf("%-12s %12.1f %14.0f %12.3f\n", names[program], time * 1e6, Median(column, rounds),
           Median(ratios, rounds));
  }
  free(times);
  free(faults);
  free(ratios);
  free(column);
  return 0;
}
