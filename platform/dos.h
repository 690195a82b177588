// The DOS services that MENUGEN and TSRGATE use, one call per INT 21h
// function they stand for. The real-mode build implements them with the
// interrupt itself; the host backend (platform/host) imitates DOS on Linux
// so that both programs see the same bytes, names, stamps and errors.
//
// Only GCC's own freestanding headers are used here, so the file compiles
// for real-mode DOS (-m16 -ffreestanding) without a C library.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/outcomes.h"

namespace dos {

using Handle = uint16_t;

// Handles that are open when a program starts.
inline constexpr Handle stdin_handle = 0;
inline constexpr Handle stdout_handle = 1;
inline constexpr Handle stderr_handle = 2;

// Access code of function 3Dh (bits 0-2 of AL).
enum class Access : uint8_t { read = 0, write = 1, read_write = 2 };

// File attribute bits of 4300h and of a directory search.
inline constexpr uint16_t attr_read_only = 0x01;
inline constexpr uint16_t attr_hidden = 0x02;
inline constexpr uint16_t attr_system = 0x04;
inline constexpr uint16_t attr_volume = 0x08;
inline constexpr uint16_t attr_directory = 0x10;
inline constexpr uint16_t attr_archive = 0x20;
// Given by a directory search for a device's name, never asked for.
inline constexpr uint16_t attr_device = 0x40;

// 3Ch: creates a file with attribute 0, or empties it when it exists, and
// opens it for reading and writing.
Result<Handle> create_file(const char* path);

// 5Bh: creates a file with attribute 0 under a name that must be free,
// and opens it for reading and writing. Error::file_exists when the name
// is taken, by a file, a folder or (on the host) a symbolic link, which is
// never followed, dangling or not: a file made is always a new one. A
// device's name opens the device, as with 3Ch.
Result<Handle> create_new_file(const char* path);

// 3Dh: opens an existing file.
Result<Handle> open_file(const char* path, Access access);

// 3Eh.
Status close_file(Handle handle);

// 3Fh: reads up to `count` bytes; 0 bytes read means the end of the file.
// No text conversion: CR, LF and Ctrl-Z come back as they are stored.
Result<uint16_t> read_file(Handle handle, void* buffer, uint16_t count);

// 40h: writes `count` bytes as they are (DOS makes no LF to CR LF
// conversion; text mode is the caller's work). A count short of what was
// asked with no error means the disk is full.
Result<uint16_t> write_file(Handle handle, const void* buffer, uint16_t count);

// The two 16-bit words of a file's date and time stamp.
//   time: bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2
//   date: bits 15-9 years since 1980, 8-5 month, 4-0 day
struct FileStamp {
    uint16_t time;
    uint16_t date;
};
static_assert(sizeof(FileStamp) == 4, "two DOS words");

// 5700h: the stamp of an open file.
Result<FileStamp> get_file_stamp(Handle handle);

// 5701h: gives an open file a new stamp; it is kept when the file is closed.
Status set_file_stamp(Handle handle, FileStamp stamp);

// 41h: deletes a file. A folder, a device or a name holding a wildcard is
// no file to delete.
Status delete_file(const char* path);

// 56h: gives the file `from` the name `to`, which may lie in another folder
// of the same drive (Error::not_same_device otherwise) and must not exist
// yet (Error::access_denied when it does). The file keeps its bytes and its
// stamp.
Status rename_file(const char* from, const char* to);

// 4300h: the attributes of a file or directory; this is the existence test
// for a path (a directory counts). No wildcards.
Result<uint16_t> get_file_attributes(const char* path);

// The disk transfer area record that 4Eh and 4Fh fill.
struct __attribute__((packed)) FindData {
    uint8_t reserved[21];  // 00h: the search state, kept between calls
    uint8_t attribute;     // 15h: attribute of the entry found
    uint16_t time;         // 16h: time word
    uint16_t date;         // 18h: date word
    uint32_t size;         // 1Ah: size in bytes, low word first
    char name[13];         // 1Eh: NAME.EXT, upper case, NUL-terminated
};
static_assert(sizeof(FindData) == 43, "DTA record is 43 bytes");
static_assert(offsetof(FindData, attribute) == 0x15, "DTA layout");
static_assert(offsetof(FindData, time) == 0x16, "DTA layout");
static_assert(offsetof(FindData, date) == 0x18, "DTA layout");
static_assert(offsetof(FindData, size) == 0x1A, "DTA layout");
static_assert(offsetof(FindData, name) == 0x1E, "DTA layout");

// 1Ah + 4Eh: the first entry that matches a wildcard pattern (drive and
// directory allowed) and the attribute mask, into `dta`, every field
// filled. With mask 0 only ordinary files are found. Any error means "no
// file"; see search_ended.
Status find_first(const char* pattern, uint16_t attributes, FindData& dta);

// 1Ah + 4Fh: the next entry of the search that `dta` holds; it must not be
// changed between the calls. Any error means "no more files"; see
// search_ended.
Status find_next(FindData& dta);

// Whether the error that stopped a search (4Eh or 4Fh) is its normal end:
// no more files (12h), or no such file, folder or drive (2, 3, 0Fh). Any
// other error is a failure of the disk, and the files found so far are not
// all the files there are.
constexpr bool search_ended(Error error) {
    return error == Error::no_more_files || error == Error::file_not_found || error == Error::path_not_found ||
           error == Error::invalid_drive;
}

// The value of an environment variable, the name compared exactly (case
// included). Copies at most `room` bytes of the value and a NUL into
// `buffer` (which holds room + 1 bytes) and gives back the length of the
// whole value, which may exceed `room` when the copy was cut. An undefined
// name gives Error::file_not_found and leaves the buffer empty; a variable
// defined with an empty value gives length 0.
Result<uint16_t> get_environment(const char* name, char* buffer, uint16_t room);

// 48h/49h on the program's own heap: a block of `bytes` bytes, or null when
// memory runs out.
void* allocate_memory(uint16_t bytes);
void free_memory(void* block);

// The start of a program as the run's last act. Once the program's
// dos_main has returned, the program is started and waited for, and the
// process then ends with the code dos_main gave, whether or not the program
// could be started (not found, too little memory): it is not told. On DOS
// the process first gives back all its memory but its environment and a
// stub of a few hundred bytes in its own block, from which it makes the
// EXEC and ends, so the program gets almost all the memory there was
// before this one started. A later call replaces an earlier one.
//
// By name, as DOS C runtimes search: the current directory, then each
// directory of PATH, trying NAME.COM, NAME.EXE and NAME.BAT in each place; a
// batch file runs under the command interpreter as run_command_line_at_exit
// starts it. `arguments` is a null-terminated list whose first entry is
// argument 0; the texts are copied, so they need not outlive the call.
void start_program_at_exit(const char* name, const char* const* arguments);

// A command line handed to the command interpreter with "/c": the one
// COMSPEC names, or when that is unset or cannot be run, COMMAND.COM in the
// current directory and then along PATH.
void run_command_line_at_exit(const char* command_line);

}  // namespace dos

// Each program provides this entry point; the platform calls it with the
// arguments as DOS passes them (argument 0 the program's full path) and ends
// the process with the low eight bits of what it returns.
int dos_main(int argc, char** argv);
