// PAIRS: a run and its baseline timed in turns, for a machine whose load
// moves from one second to the next. Each pair is the two programs started
// one right after the other, so that both meet the same load; the ratio of
// each pair is taken, and the median of those is what the load moves least.
//
//   pairs N PROGRAM ARGS... -- BASELINE ARGS...
//
// Starts each side three times first, then N pairs, with standard output
// and standard error on /dev/null, and prints one line: the median
// milliseconds of the run, of the baseline, and the median of the pairs'
// ratios. Exit code 0, or 1 when a program cannot be started or the
// arguments are not as above.
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <vector>

extern char** environ;

namespace {

double now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The milliseconds one run of `argv` takes, from its start to its end;
// negative when it cannot be started.
double timed(char** argv, const posix_spawn_file_actions_t& quiet) {
    const double start = now_ms();
    pid_t child;
    if (posix_spawnp(&child, argv[0], &quiet, nullptr, argv, environ) != 0) return -1;
    int status;
    while (waitpid(child, &status, 0) < 0) {
    }
    return now_ms() - start;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 1;
    const int pairs = atoi(argv[1]);
    int split = 2;
    while (split < argc && strcmp(argv[split], "--") != 0) ++split;
    if (pairs < 1 || split == 2 || split >= argc - 1) return 1;
    argv[split] = nullptr;
    char** run = argv + 2;
    char** base = argv + split + 1;

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (int i = 0; i < 3; ++i)
        if (timed(run, quiet) < 0 || timed(base, quiet) < 0) return 1;
    std::vector<double> run_ms, base_ms, ratios;
    for (int i = 0; i < pairs; ++i) {
        // Every other pair the baseline goes first, so that neither side is
        // always the one that runs after the other.
        double r, b;
        if (i % 2 == 0) {
            r = timed(run, quiet);
            b = timed(base, quiet);
        } else {
            b = timed(base, quiet);
            r = timed(run, quiet);
        }
        if (r < 0 || b <= 0) return 1;
        run_ms.push_back(r);
        base_ms.push_back(b);
        ratios.push_back(r / b);
    }
    printf("%.3f %.3f %.3f\n", median(run_ms), median(base_ms), median(ratios));
    return 0;
}
