// The conformance world on the host backend: the fixture in a scratch
// folder that DOSDRIVE_C maps, the current folder its root.
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/conformance/cases.h"
#include "tests/conformance/host_fixture.h"
#include "tests/conformance/world.h"

namespace conformance {

namespace {

std::string scratch;

}  // namespace

void lay_out_world() {
    std::string pattern = (std::filesystem::temp_directory_path() / "conform.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    scratch = std::filesystem::canonical(pattern).string();
    write_fixture(scratch);
    setenv("DOSDRIVE_C", scratch.c_str(), 1);
    setenv("TZ", "UTC", 1);
    tzset();
    for (size_t i = 0; i < fixture_variable_count; ++i)
        setenv(fixture_variables[i].name, fixture_variables[i].value, 1);
    if (chdir(scratch.c_str()) != 0) abort();
}

void remove_world() {
    if (chdir("/") != 0) abort();
    std::filesystem::remove_all(scratch);
    unsetenv("DOSDRIVE_C");
}

}  // namespace conformance
