// The host side of the conformance table on a DOS kernel
// (tests/dos/conformance.sh):
//   conformance_tool fixture FOLDER [--plain-names]
//       lays the fixture out in FOLDER, which becomes drive C:
//   conformance_tool expect KERNEL [--plain-names]
//       prints "NAME: OUTCOME", one line a case, as KERNEL (host, dosbox,
//       freedos) must answer, in the order CONFORM.EXE runs them
// --plain-names leaves out the names that hold a byte 80h or above, and
// the cases whose path holds one, for a disk that cannot take them.
//   conformance_tool variables        prints "NAME=VALUE", one line a
//                                     variable the fixture sets
#include <stdio.h>
#include <string.h>

#include "tests/conformance/cases.h"
#include "tests/conformance/host_fixture.h"

int main(int argc, char** argv) {
    using namespace conformance;
    const bool plain = argc == 4 && strcmp(argv[3], "--plain-names") == 0;
    if ((argc == 3 || plain) && strcmp(argv[1], "fixture") == 0) {
        write_fixture(argv[2], plain);
        return 0;
    }
    if ((argc == 3 || plain) && strcmp(argv[1], "expect") == 0) {
        Kernel kernel;
        if (strcmp(argv[2], "host") == 0) kernel = Kernel::host;
        else if (strcmp(argv[2], "dosbox") == 0) kernel = Kernel::dosbox;
        else if (strcmp(argv[2], "freedos") == 0) kernel = Kernel::freedos;
        else return 2;
        for (size_t i = 0; i < case_count; ++i)
            if (!plain || !has_high_byte(cases[i].path)) printf("%s: %s\n", cases[i].name, wanted(cases[i], kernel));
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "variables") == 0) {
        for (size_t i = 0; i < fixture_variable_count; ++i)
            printf("%s=%s\n", fixture_variables[i].name, fixture_variables[i].value);
        return 0;
    }
    fprintf(stderr, "usage: conformance_tool fixture FOLDER [--plain-names] | expect host|dosbox|freedos [--plain-names] | variables\n");
    return 2;
}
