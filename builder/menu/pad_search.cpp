// The pad file search: one pass over the names of a forum's folder that
// match the pad base, each name's ending looked up in the direct index.
#include "builder/menu/pad_search.h"

#include "builder/menu/pad_suffixes.h"
#include "common/fixed_text.h"
#include "common/text.h"
#include "platform/dos.h"
#include "platform/hints.h"

namespace {

using namespace pad_suffixes;

// The pad file search pattern: room for a pad base of 127 bytes and "??.".
inline constexpr size_t pattern_room = 160;

// Marks the pad file whose name ends in `suffix` as present. One flag per
// pad file name of the table, rather than a list of every ending found, so
// that a folder with any number of matching files loses no pad file.
void mark_present(const char* suffix, PadFiles& found) {
    const int flag = flag_of(static_cast<unsigned char>(suffix[0]), static_cast<unsigned char>(suffix[1]));
    if (flag >= 0) (&found.present[0][0])[flag] = true;
}

// The pad file search's pattern and record, in the run's shared work area
// while it searches.
struct PadSearchWork {
    FixedText<pattern_room> pattern;
    dos::FindData found;
};

// The bytes every name the pad file search finds begins with: the pad
// base's file-name part, as DOS matches it letter for letter when it holds
// no wildcard and no more than the eight letters of a name; none otherwise
// (DOS matches a longer part by its first eight, and the two bytes behind
// it would lie past the end of any name found).
size_t known_name_start(const char* pad_base) {
    const char* end = pad_base + text::length(pad_base);
    const char* name = end;
    while (name > pad_base && name[-1] != '\\') --name;
    if (end - name > 8) return 0;
    for (const char* p = name; p < end; ++p)
        if (*p == '?' || *p == '*') return 0;
    return static_cast<size_t>(end - name);
}

}  // namespace

const char* search_pad_files(const char* pad_base, PadFiles& found, WorkArea& work) {
    __builtin_memset(found.present, 0, sizeof found.present);
    PadSearchWork& search = work.as<PadSearchWork>();
    FixedText<pattern_room>& pattern = search.pattern;
    pattern.assign(pad_base);
    if (!pattern.append("??.")) return nullptr;  // too long to search: every pad file counts as missing
    // A name of the known start and two more bytes, as every pad file's is,
    // has its last two at a known offset; any other is walked to its end.
    const size_t start = known_name_start(pad_base);
    dos::FindData& entry = search.found;
    // Only the names count, so the search need not give stamps or sizes.
    dos::Status st = dos::find_first(pattern.c_str(), 0, entry, dos::FindFields::names);
    if (st.ok()) {
        // The record stays where it is for the whole search, so the place
        // of a name's ending is worked out once. Most names are of the known
        // length and end in no pad file ending: their first byte of the two,
        // looked up, turns them away before the second is.
        char* const ending = entry.name + start;
        do {
            const char* p = ending;
            const uint8_t head = ending_index.of[static_cast<unsigned char>(p[0])];
            if ((head & first_byte_mark) && p[1] && !p[2]) {
                mark_present(p, found);
                continue;
            }
            if (p[0] && p[1] && !p[2]) continue;
            // A name shorter or longer than the known start and two bytes.
            p = entry.name;
            if (!p[0] || !p[1]) continue;
            while (p[2]) ++p;
            mark_present(p, found);
        } while ((st = dos::find_next(entry)).ok());
    }
    if (dos::search_ended(st.error)) return nullptr;
    return pattern.c_str();
}
