// One table of cases for the platform interface (platform/dos.h and
// platform/text_search.h), run
// against every backend: the host and in-memory backends in GoogleTest
// (conformance_test.cpp), the DOS backend by CONFORM.EXE inside DOSBox or
// on FreeDOS (conform_main.cpp, tests/kernel/conformance.cases). Each case names
// a service call and the outcome it must have, written as text
// (runner.h); where a DOS kernel answers otherwise for a reason the
// project knows and documents, the case carries that kernel's answer and
// the reason.
//
// Freestanding: the DOS program compiles this table too.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace conformance {

// The world every case starts from, on drive C: (the current drive, in its
// root folder). Paths are DOS paths below C:\, upper-case 8.3 names so that
// DOSBox shows them as they are.
struct FixtureFile {
    const char* path;
    const char* content;
    // The host modification time in UTC, which the date and time words
    // read in a world whose time zone is UTC.
    uint16_t year;
    uint8_t month, day, hour, minute, second;
};

struct FixtureVariable {
    const char* name;  // upper case, as a DOS shell's SET makes it
    const char* value;
};

extern const FixtureFile fixture_files[];
extern const size_t fixture_file_count;
// Folders that hold no file of the fixture.
extern const char* const fixture_folders[];
extern const size_t fixture_folder_count;
extern const FixtureVariable fixture_variables[];
extern const size_t fixture_variable_count;

// What a case does; runner.cpp gives the outcome each one reports.
enum class Op : uint8_t {
    first_handle,    // open `path` for reading: "handle N"
    attributes,      // 4300h: "attr 20" (hex)
    read,            // open `path` for reading, read it whole, close: "read TEXT"
    create,          // create `path`, write `text`, close; then read `check`: "made, read TEXT"
    create_new,      // the same with 5Bh, which makes a new file or none
    find,            // 4Eh/4Fh with mask `number`: "found NAME NAME\ ..." (a folder with '\')
    find_entry,      // the first entry's fields: "entry NAME attr size time date" (hex)
    stamp,           // 5700h of `path` opened for reading: "stamp TIME DATE" (hex)
    set_stamp,       // 5701h of `path` opened read/write with `text` ("TIME DATE"), close, 5700h again
    environment,     // `path` named in the environment, `number` bytes of room: "value TEXT (LENGTH)"
    read_write_only, // read from `path` opened for writing only
    write_read_only, // write to `path` opened for reading only
    close_twice,     // close the handle of `path` a second time
    remove,          // 41h on `path`, then 4300h on it: "deleted, then error 2"
    rename,          // 56h from `path` to `check`, then read `check` and 4300h on
                     // `path`: "renamed, read TEXT, old error 2"
    write_device,    // create `path`, write `text`, close: "written N" (the count
                     // 40h gave back) or the error, then 4300h on `path`: ", attr 20"
                     // or its error
    find_last,       // dos::find_last (text_search.h) of the needle `check` in `text`,
                     // each '@' of which stands for a NUL byte, searched up to the
                     // text's terminator, at an even and at an odd address: "at N"
                     // (bytes from the start) or "none" when both agree, else
                     // "even ..., odd ..."
};

// Why a kernel answers otherwise than the host and in-memory backends.
enum class Quirk : uint8_t {
    none,
    // DOSBox: 4300h gives 30h for a folder, and 2 for a missing folder on
    // the way or a wildcard, where a DOS kernel answers 3 (and 3 for a
    // folder's name with a separator after it); the host answers as DOSBox.
    attributes,
    // DOSBox lists a folder sorted; a DOS kernel in directory-slot order,
    // which the fixture lays out in name order so that both agree.
    sorted_search,
    // DOSBox accepts 5701h and keeps the old stamp.
    stamp_ignored,
    // DOSBox collapses ".." at a drive's root, where a DOS kernel and the
    // host refuse it.
    root_parent,
    // DOSBox creates names holding '?', '*' or '+' or starting with a dot,
    // where a DOS kernel and the host refuse them.
    lax_names,
    // DOSBox answers 3 for a name holding a control character or one of
    // , ; = [ ] < > | " where a DOS kernel answers 2, and looks for them past
    // the 8.3 cut too, where a DOS kernel has dropped those bytes.
    name_characters,
    // Neither DOSBox nor the FreeDOS kernel keeps Shift-JIS characters
    // whole: a trail byte 5Ch separates there, and DOSBox finds no host
    // name holding bytes 80h and up. The host reads paths as a Japanese DOS
    // does.
    no_dbcs,
    // A DOS kernel lists the root without "." and "..", and in slot order;
    // DOSBox and the host list them there too, folders first.
    root_dots,
    // DOSBox answers 2 for a wildcard in a path to open, a DOS kernel 3;
    // the host answers as the kernel.
    wildcard_open,
    // DOSBox answers 2 for a create on a folder's name, a DOS kernel 5 as
    // for an open (and 50h for 5Bh, as for a file).
    create_on_folder,
    // DOSBox refuses 5Bh on a device's name, as on a name that is taken; a
    // DOS kernel opens the device, as it does for 3Ch.
    new_on_device,
    // DOSBox answers 2 for every delete or rename that fails, but for a new
    // name that exists or lies on another drive; a DOS kernel answers 3 for
    // a missing folder or a wildcard and 5 for a folder, as its other
    // handle services do.
    lax_errors,
    // DOSBox and the FreeDOS kernel hand back every byte asked of NUL,
    // zeros, and never an end; a DOS kernel's NUL reads as empty, and so
    // does the host's.
    nul_reads_zeros,
    // DOSBox has no COM4, LPT2, LPT3 or CLOCK$ and makes a file of that name.
    few_devices,
    // DOSBox and the FreeDOS kernel take bytes for a printer that is not
    // there. A DOS kernel raises the critical error "not ready" (15h) for
    // it, which the host answers at once.
    absent_printer,
};

struct Case {
    const char* name;
    Op op;
    const char* path;
    const char* text;   // create: the bytes to write; set_stamp: the words
    const char* check;  // create: the path read back afterwards
    uint16_t number;    // find: the attribute mask; environment: the room
    const char* want;   // the host and in-memory backends
    // What DOSBox and the FreeDOS kernel give where they differ for the
    // reason `quirk` names; null: `want`.
    const char* dosbox;
    const char* freedos;
    Quirk quirk;
};

extern const Case cases[];
extern const size_t case_count;

// The outcome a kernel must give.
enum class Kernel : uint8_t { host, dosbox, freedos };
const char* wanted(const Case& c, Kernel kernel);

}  // namespace conformance
