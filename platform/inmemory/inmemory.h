// An in-memory backend of platform/dos.h and platform/real_memory.h, for tests
// and fuzz targets that drive the programs' cores in-process: files and
// folders held in memory, a directory listing that can be given outright,
// an environment of its own, the console captured, real-mode memory from a
// byte array, and faults injected at the Nth call of a kind of service.
//
// Paths are DOS paths on drive C: (or any letter), resolved without regard
// to ASCII case; the current folder is always the root of C:. There is one
// world per process, reset between runs.
//
// Host-only: the cores never include this header.
#pragma once

#include <stdint.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/real_memory.h"

namespace dos::inmemory {

// The kinds of service a fault can be injected into.
enum class Kind : uint8_t { open, create, read, write, find_first, find_next, allocate, remove, rename };
inline constexpr int kind_count = 9;
const char* kind_name(Kind kind);

// How the chosen call goes wrong: it fails with an error (allocation gives
// no block), or, for reads and writes, moves only half of the bytes asked
// and reports no error, as DOS does at the end of a file or on a full disk.
enum class Fault : uint8_t { fail, short_count };

// Empties the world: no files, folders, environment, listing, memory,
// console text, fault or call counts. Handles still open are dropped.
void reset();

// A file with these bytes and this stamp; the folders on its way are made.
void add_file(const std::string& path, const std::string& bytes, FileStamp stamp = {0, 0x21});
void add_folder(const std::string& path);
void set_environment(const std::string& name, const std::string& value);

// The bytes of a file, or nothing when there is none.
std::optional<std::string> file(const std::string& path);
std::optional<FileStamp> stamp_of(const std::string& path);
// True once a write to this file failed or came back short since the file
// was last created.
bool write_lost(const std::string& path);

// Every find_first, whatever its pattern, gives these entries in this order
// (names as the DTA holds them, up to 12 bytes); none makes it search the
// files again.
void set_listing(std::optional<std::vector<FindData>> entries);

// What handles 1 and 2 received.
const std::string& console_output(Handle handle);

// Programs started and command lines run, in order: the name, then each
// argument after argument 0, joined by blanks.
const std::vector<std::string>& started();

// Real-mode memory from linear address 0, and the address function 52h
// gives. `error` other than Error::none makes 52h fail with it.
void set_memory(std::vector<uint8_t> bytes, FarPointer list_of_lists, Error error = Error::none);

// Makes the `nth` call (counted from 1 after the reset) of `kind` go wrong
// as `fault` says; 0 injects nothing. One fault at a time.
void inject(Kind kind, Fault fault, unsigned nth);
// The calls of `kind` made since the reset.
unsigned calls(Kind kind);
// True once the injected fault has struck.
bool fault_struck();

// Whether replace_file (platform/replacing.h) gives a file the name of
// another in one step, as the host backend does, or has no such step, as
// DOS has none (the default, which reset() brings back).
void set_one_step_replace(bool on);

// A full disk: every write to a file moves no byte and reports no error,
// as DOS reports a full disk, until it is set back.
void set_disk_full(bool full);

// A power cut after the next `changes` calls that would change the disk
// (creates, writes to a file, stamps, deletes, renames): those change it,
// every later one fails with "not ready" and changes nothing, so that the
// world after the run is the disk as the cut left it. restore_power() ends
// the cut, reset() too; changes_made() counts those calls since the cut was
// set, or since the reset.
void cut_power_after(unsigned changes);
void restore_power();
unsigned changes_made();

// Heap blocks given out and not yet given back.
size_t blocks_held();

// Calls a program's entry point with `arguments` (argument 0 first) in
// writable copies, as DOS hands them over; gives back its exit code.
int run(int (*entry)(int, char**), const std::vector<std::string>& arguments);

}  // namespace dos::inmemory
