// The fixture as host files; see host_fixture.h.
#include "tests/conformance/host_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <fstream>

#include "platform/names/dos_names.h"
#include "tests/conformance/cases.h"
#include "tests/utc_time.h"

namespace conformance {

namespace {

// DOS's separators made '/', a Shift-JIS trail byte 5Ch kept. With
// `plain_names` the path ends before its first component that holds a byte
// 80h or above, and `cut` tells so.
std::string host_path(const std::string& root, const char* dos_path, bool plain_names = false, bool* cut = nullptr) {
    const dos::names::Text path(dos_path);
    std::string out = root;
    for (dos::names::Span s = dos::names::next_component(path, 0); !s.empty();
         s = dos::names::next_component(path, s.end)) {
        const std::string part(dos_path + s.begin, s.end - s.begin);
        if (plain_names && has_high_byte(part.c_str())) {
            *cut = true;
            break;
        }
        out.append("/").append(part);
    }
    return out;
}

}  // namespace

bool has_high_byte(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) >= 0x80) return true;
    return false;
}

void write_fixture(const std::string& root, bool plain_names) {
    for (size_t i = 0; i < fixture_folder_count; ++i)
        std::filesystem::create_directories(host_path(root, fixture_folders[i]));
    for (size_t i = 0; i < fixture_file_count; ++i) {
        const FixtureFile& f = fixture_files[i];
        bool cut = false;
        const std::string path = host_path(root, f.path, plain_names, &cut);
        if (cut) {
            std::filesystem::create_directories(path);
            continue;
        }
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << f.content;
        const time_t when = test_time::utc(f.year, f.month, f.day, f.hour, f.minute, f.second);
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
}

}  // namespace conformance
