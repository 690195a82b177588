/*
 * Gives each test an empty scratch folder and an environment it may change, then undoes both.
 * SetUp records the current folder and the variables before a test can alter them, and TearDown
 * plays that record back before deleting the folder. The helpers in between work on paths relative
 * to the scratch folder or on the process environment, while search drives find_first and
 * find_next to the end of a listing.
 */
#include "tests/platform/host/platform_support.h"

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform_test {

namespace {

// Only these names and DOSDRIVE_A to DOSDRIVE_Z are put back, so a test that sets another variable
// needs it listed here.
const char* const touched[] = {"PATH", "COMSPEC", "TZ", "NAVTEST_EMPTY", "NAVTEST_VALUE"};

// A lone NUL marks an unset variable. No environment value can hold one, so it stays distinct from
// a variable set to "".
std::string saved_value(const char* name) {
    const char* value = getenv(name);
    return value ? std::string(value) : std::string(1, '\0');
}

}  // namespace

void HostTest::SetUp() {
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    saved_folder_ = buffer;
    for (const char* name : touched) saved_.emplace_back(name, saved_value(name));
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string name = std::string("DOSDRIVE_") + letter;
        saved_.emplace_back(name, saved_value(name.c_str()));
        unsetenv(name.c_str());
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "dosplat.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Links are resolved so that paths built by at() agree with the physical folder getcwd
    // reports.
    root_ = std::filesystem::canonical(pattern).string();
}

void HostTest::TearDown() {
    // Leaves the scratch folder before it is removed below.
    EXPECT_EQ(chdir(saved_folder_.c_str()), 0);
    for (const auto& [name, value] : saved_) {
        if (value.size() == 1 && value[0] == '\0') unsetenv(name.c_str());
        else setenv(name.c_str(), value.c_str(), 1);
    }
    // The C library rereads TZ here, after the loop has restored it.
    tzset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void HostTest::make_folder(const std::string& relative) const {
    std::filesystem::create_directories(at(relative));
}

void HostTest::make_file(const std::string& relative, const std::string& content) const {
    std::ofstream out(at(relative), std::ios::binary);
    out << content;
    ASSERT_TRUE(out.good()) << relative;
}

std::string HostTest::file_content(const std::string& relative) const {
    std::ifstream in(at(relative), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A failed ASSERT ends only this helper; the calling test runs on.
void HostTest::change_folder(const std::string& host) const { ASSERT_EQ(chdir(host.c_str()), 0) << host; }

void HostTest::set_variable(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

void HostTest::clear_variable(const char* name) { unsetenv(name); }

void HostTest::set_zone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}

std::vector<std::string> search(const char* pattern, uint16_t attributes, dos::Error* first_error,
                                dos::FindFields fields) {
    std::vector<std::string> names;
    dos::FindData dta{};
    dos::Status status = dos::find_first(pattern, attributes, dta, fields);
    if (first_error) *first_error = status.error;
    while (status.ok()) {
        names.emplace_back(dta.name);
        status = dos::find_next(dta);
        // A bound for a search that never reports its end: it stops at 100001 names.
        if (names.size() > 100000) break;
    }
    return names;
}

}  // namespace platform_test
