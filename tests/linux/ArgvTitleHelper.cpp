// A program that rewrites its own command line as a title, in place, the way
// daemons do ("name: worker"). Run as
//   helper TITLE PADDING...
// it waits for one byte on stdin, writes TITLE over the whole argument area
// (cut to fit, the rest filled with NULs), echoes the byte once that is done
// and then waits for its input to end.
#include <algorithm>
#include <cstring>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    // The kernel lays out the arguments one after another; /proc/PID/cmdline
    // shows this area.
    char* const start = argv[0];
    char* const end = argv[argc - 1] + std::strlen(argv[argc - 1]) + 1;
    const std::string title = argv[1];

    char byte = 0;
    if (::read(STDIN_FILENO, &byte, 1) != 1) {
        return 1;
    }
    const std::size_t room = static_cast<std::size_t>(end - start) - 1;
    const std::size_t length = std::min(title.size(), room);
    std::memcpy(start, title.data(), length);
    std::memset(start + length, '\0', static_cast<std::size_t>(end - start) - length);
    if (::write(STDOUT_FILENO, &byte, 1) != 1) {
        return 1;
    }
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
