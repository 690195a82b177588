// The conformance world on the in-memory backend.
#include <string>

#include "platform/inmemory/inmemory.h"
#include "tests/conformance/cases.h"
#include "tests/conformance/world.h"

namespace conformance {

void lay_out_world() {
    dos::inmemory::reset();
    for (size_t i = 0; i < fixture_folder_count; ++i) dos::inmemory::add_folder(std::string("C:\\") + fixture_folders[i]);
    for (size_t i = 0; i < fixture_file_count; ++i) {
        const FixtureFile& f = fixture_files[i];
        // The words of the time as written (the world's zone is UTC).
        const dos::FileStamp stamp{
            static_cast<uint16_t>(f.hour << 11 | f.minute << 5 | f.second / 2),
            static_cast<uint16_t>((f.year - 1980) << 9 | f.month << 5 | f.day)};
        dos::inmemory::add_file(std::string("C:\\") + f.path, f.content, stamp);
    }
    for (size_t i = 0; i < fixture_variable_count; ++i)
        dos::inmemory::set_environment(fixture_variables[i].name, fixture_variables[i].value);
}

void remove_world() { dos::inmemory::reset(); }

}  // namespace conformance
