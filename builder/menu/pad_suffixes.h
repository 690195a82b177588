// The pad file name endings of the forum sub-menus (RoomSuffixTable) and
// the direct index from an ending to its flag in PadFiles: the sub-menu
// writer puts the endings into its commands, the pad file search marks the
// endings it finds.
#pragma once

#include "builder/state/forum.h"

#include <stdint.h>

namespace pad_suffixes {

// The pad file name endings, by suffix row and room number. Room 0 has a
// blank suffix, which no file name can carry.
inline constexpr const char* RoomSuffixTable[3][room_count] = {
    {"  ", "_1", "_2", "_3", "_4", "_5", "_6", "_7", "_8", "_9", "_A",
     "~1", "~2", "~3", "~4", "~5", "~6", "~7", "~8", "~9", "~A"},
    {"  ", "%1", "%2", "%3", "%4", "%5", "%6", "%7", "%8", "%9", "%A",
     "&1", "&2", "&3", "&4", "&5", "&6", "&7", "&8", "&9", "&A"},
    {"  ", "#1", "#2", "#3", "#4", "#5", "#6", "#7", "#8", "#9", "#A",
     "$1", "$2", "$3", "$4", "$5", "$6", "$7", "$8", "$9", "$A"},
};

// The direct index of a pad file ending: every row of the table gives
// rooms 1 to 10 one first byte and rooms 11 to 20 another, and the second
// byte is the room's digit, "A" for 10, in every row and half ("_1" and
// "~1" are rooms 1 and 11 of row 0). So the first byte names the row and
// the half, the second the room within it, and the first bytes of endings
// and their second bytes are two sets apart: one table of a byte for each
// byte value holds both, and a name's ending costs two look-ups rather than
// a pass over the table. A first byte gives its row and half as the flag of
// room 0 of that half, with the top bit set; a second byte its room, 1 to
// 10; every other byte 0.
struct EndingIndex {
    uint8_t of[256];
};

inline constexpr uint8_t first_byte_mark = 0x80;

inline constexpr EndingIndex make_ending_index() {
    EndingIndex index{};
    for (int row = 0; row < 3; ++row)
        for (int room = 1; room < room_count; ++room) {
            const char* suffix = RoomSuffixTable[row][room];
            const int half = room > 10 ? 10 : 0;
            index.of[static_cast<unsigned char>(suffix[0])] = static_cast<uint8_t>(first_byte_mark | (row * room_count + half));
            index.of[static_cast<unsigned char>(suffix[1])] = static_cast<uint8_t>(room - half);
        }
    return index;
}

inline constexpr EndingIndex ending_index = make_ending_index();

// The flag of the pad file ending `first`, `second` in PadFiles::present
// taken as one array (row * room_count + room), or -1 for none.
inline constexpr int flag_of(unsigned char first, unsigned char second) {
    const uint8_t head = ending_index.of[first];
    const uint8_t room = ending_index.of[second];
    if (!(head & first_byte_mark) || static_cast<uint8_t>(room - 1) >= 10) return -1;
    return (head & ~first_byte_mark) + room;
}

inline constexpr bool index_fits_table() {
    for (int row = 0; row < 3; ++row)
        for (int room = 1; room < room_count; ++room) {
            const char* suffix = RoomSuffixTable[row][room];
            if (flag_of(static_cast<unsigned char>(suffix[0]), static_cast<unsigned char>(suffix[1])) !=
                    row * room_count + room ||
                suffix[2] != '\0')
                return false;
        }
    // No other ending has a flag.
    int flags = 0;
    for (int first = 0; first < 256; ++first)
        for (int second = 0; second < 256; ++second)
            flags += flag_of(static_cast<unsigned char>(first), static_cast<unsigned char>(second)) >= 0;
    return flags == 3 * (room_count - 1);
}
static_assert(index_fits_table(), "the direct index gives every pad file ending of the table its row and room");

}  // namespace pad_suffixes
