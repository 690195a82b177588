// Reads the keyword file (MENUGEN.DAT beside the program, or the file of the
// D switch) into the settings store, line by line.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "builder/state/settings.h"
#include "builder/state/work_area.h"

enum class KeywordFileOutcome {
    read,           // the store is filled
    cannot_open,    // "can't open %s!!" has been printed on standard error
    cannot_read,    // a read failed: "can't read %s!!" has been printed
    too_long,       // more lines than the 16-bit line number counts; the
                    // message has been printed
    out_of_memory,  // a record could not be had from the heap
};

// The most lines a keyword file may hold: its line number is 16 bits. The
// bound also gives reading a device that never ends (a keyword file that
// is a link to /dev/zero, or CON without a Ctrl-Z) an end.
inline constexpr uint16_t keyword_file_max_lines = 65535;

// Locates, opens and reads the keyword file into the settings store, then
// checks @KEYSEP and fills the environment fallbacks. `program_path` is
// argument 0; `named` is the name the D switch gives, or null without one
// (see locate). The reader's buffers lie in `work` while it reads.
[[nodiscard]] KeywordFileOutcome read_keyword_file(const char* program_path, const char* named, WorkArea& work);

// The pieces of the reader, for the tests.
namespace keyword_file {

// The rooms of the reader's buffers.
inline constexpr size_t line_room = 89;
inline constexpr size_t expanded_room = 399;
inline constexpr size_t path_work_room = 255;

// The keyword file path into `path` of room path_work_room: the program's
// own name with .DAT, beside it; or with `named` (the D switch's name) that
// name, given .DAT when it has no dot, and put beside the program unless
// it holds a backslash. An empty `named` gives an empty path.
void locate(const char* program_path, const char* named, char* path, WorkArea& work);

// The keyword index of a token (already upper-cased), or -1.
int find_keyword(const char* token);

// Environment expansion of a raw value into `out` (room expanded_room);
// what does not fit is cut.
void expand(const char* raw, char* out, WorkArea& work);

// Cuts an expanded value into its four fields, in place.
void cut_fields(char* expanded, Fields& fields);

}  // namespace keyword_file
