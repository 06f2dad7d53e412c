// Holds N idle child processes for a script: prints "ready N" once they
// run, and ends every one of them by pid when its standard input closes.
//   idle_children N [LIFETIME_SECONDS]

#include "IdleChildren.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COUNT [LIFETIME_SECONDS]\n", argv[0]);
        return 2;
    }
    const int wanted = std::atoi(argv[1]);
    const unsigned lifetime = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 300;
    tervane::bench::IdleChildren children(lifetime);
    const int running = children.resize(wanted);
    std::printf("ready %d\n", running);
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return running == wanted ? 0 : 1;
}
