// Directory search (4Eh/4Fh). DOSBox lists a directory sorted, so the
// folder is listed at find-first, what matches is sorted, and it is handed
// out entry by entry; the DTA's reserved bytes say which listing and how
// far.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/hints.h"
#include "platform/host/host_files.h"
#include "platform/host/host_hints.h"
#include "platform/host/host_paths.h"
#include "platform/names/dos_names.h"

namespace dos {

namespace {

// One entry a listing keeps, as the number that puts it in its place in
// the order of a search: `high` holds the first 8 bytes of the name DOS
// shows and the top half of `low` the other 4, each in byte order, so that
// keys compare as the names do (a NUL pads, and a shorter name comes
// first). Below them in `low`: the bytes the host spells in lower case
// (bit 31 for the name's first byte, bit 20 for its twelfth), which rank
// host names shown alike in their own byte order, the exact spelling
// first; and bit 0, set for a folder. A name of up to 12 bytes is all an
// entry needs: the host name is the shown one with those bytes lower-cased.
struct Key {
    uint64_t low;
    uint64_t high;
};

bool operator<(const Key& a, const Key& b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }

constexpr int lowered_at = 20;
constexpr uint64_t lowered_bits = uint64_t(0xFFF) << lowered_at;
constexpr uint64_t folder_bit = 1;

// Eight or four bytes of a name as they lie in memory turned into a number
// in their byte order, and back.
constexpr bool little_endian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

constexpr uint64_t in_order(uint64_t word) { return little_endian ? __builtin_bswap64(word) : word; }
constexpr uint32_t in_order(uint32_t word) { return little_endian ? __builtin_bswap32(word) : word; }

void store_in_order(uint64_t number, char* bytes) {
    const uint64_t word = in_order(number);
    std::memcpy(bytes, &word, sizeof word);
}

void store_in_order32(uint32_t number, char* bytes) {
    const uint32_t word = in_order(number);
    std::memcpy(bytes, &word, sizeof word);
}

// Masks of the bytes of a name of each size (0 to 12) in its first 8 and in
// its other 4 bytes, as they lie in memory.
struct NameMasks {
    uint64_t first[13];
    uint32_t rest[13];
};

constexpr NameMasks make_name_masks() {
    NameMasks m{};
    for (size_t size = 0; size <= 12; ++size) {
        for (size_t i = 0; i < size && i < 8; ++i) m.first[size] |= uint64_t(0xFF) << (8 * (little_endian ? i : 7 - i));
        for (size_t i = 8; i < size; ++i) m.rest[size] |= uint32_t(0xFF) << (8 * (little_endian ? i - 8 : 11 - i));
    }
    return m;
}

constexpr NameMasks name_masks = make_name_masks();

// The key of the host name `host` (12 bytes readable from it) read as
// `name`.
Key key_of(const char* host, const names::HostName& name, bool folder) {
    // The host name differs from the shown one only where a lower-case
    // letter was upper-cased; past its end the bytes are not the name's.
    uint64_t shown_first, host_first;
    uint32_t shown_rest, host_rest;
    std::memcpy(&shown_first, name.shown, sizeof shown_first);
    std::memcpy(&shown_rest, name.shown + sizeof shown_first, sizeof shown_rest);
    std::memcpy(&host_first, host, sizeof host_first);
    std::memcpy(&host_rest, host + sizeof host_first, sizeof host_rest);
    uint64_t lowered = 0;
    if (((shown_first ^ host_first) & name_masks.first[name.size]) != 0 ||
        ((shown_rest ^ host_rest) & name_masks.rest[name.size]) != 0)
        for (size_t i = 0; i < name.size; ++i)
            if (host[i] != name.shown[i]) lowered |= uint64_t(1) << (lowered_at + 11 - i);
    return Key{uint64_t(in_order(shown_rest)) << 32 | lowered | (folder ? folder_bit : 0), in_order(shown_first)};
}

bool is_folder(const Key& key) { return (key.low & folder_bit) != 0; }

// The same kind of entry and the same name shown.
bool shown_alike(const Key& a, const Key& b) {
    return a.high == b.high && (a.low >> 32) == (b.low >> 32) && is_folder(a) == is_folder(b);
}

// The name the key shows, NUL-terminated, into 13 bytes.
void shown_name(const Key& key, char* out) {
    store_in_order(key.high, out);
    store_in_order32(static_cast<uint32_t>(key.low >> 32), out + 8);
    out[12] = '\0';
}

// The host name the key stands for, NUL-terminated, into 13 bytes.
void host_name(const Key& key, char* out) {
    shown_name(key, out);
    for (int i = 0; i < 12; ++i)
        if (key.low & (uint64_t(1) << (lowered_at + 11 - i))) out[i] = static_cast<char>(out[i] + ('a' - 'A'));
}

// One counting pass of a sort by bytes: the `count` keys at `from` put into
// `to` in the order of the byte at `shift` of their `Half` word, keys of the
// same byte in the order they had.
template <uint64_t Key::*Half>
void counting_pass(const Key* from, Key* to, size_t count, int shift) {
    uint32_t place[256] = {};
    for (size_t i = 0; i < count; ++i) ++place[static_cast<uint8_t>(from[i].*Half >> shift)];
    uint32_t total = 0;
    for (uint32_t& p : place) {
        const uint32_t n = p;
        p = total;
        total += n;
    }
    for (size_t i = 0; i < count; ++i) to[place[static_cast<uint8_t>(from[i].*Half >> shift)]++] = from[i];
}

// Sorts `keys` ascending; `spare` is room to sort in. A few keys are
// sorted by comparing; many by their bytes, least significant first, in
// one counting pass for each byte that is not the same in every key: the
// names a pattern matches share the bytes it spells (and their padding),
// so a folder of pad files is sorted in two passes.
void sort_keys(Key* keys, size_t count, Key* spare) {
    constexpr size_t compared = 64;
    if (count < compared) {
        std::sort(keys, keys + count);
        return;
    }
    uint64_t low_any = 0, low_all = ~uint64_t(0), high_any = 0, high_all = ~uint64_t(0);
    for (size_t i = 0; i < count; ++i) {
        low_any |= keys[i].low;
        low_all &= keys[i].low;
        high_any |= keys[i].high;
        high_all &= keys[i].high;
    }
    const uint64_t low_differs = low_any ^ low_all, high_differs = high_any ^ high_all;
    Key* from = keys;
    Key* to = spare;
    for (int shift = 0; shift < 64; shift += 8) {
        if (((low_differs >> shift) & 0xFF) == 0) continue;
        counting_pass<&Key::low>(from, to, count, shift);
        std::swap(from, to);
    }
    for (int shift = 0; shift < 64; shift += 8) {
        if (((high_differs >> shift) & 0xFF) == 0) continue;
        counting_pass<&Key::high>(from, to, count, shift);
        std::swap(from, to);
    }
    if (from != keys) std::memcpy(keys, from, count * sizeof *keys);
}

// A search's listing: the keys of the entries it hands out, in its order.
// A listing handed out by find-next has one of a fixed number of slots, so
// a search given up halfway holds its listing only until a later
// find-first needs the slot: the oldest one is taken over, and its DTA then
// gets "no more files". The folder stays open until then, so that each
// entry is looked up as it is handed out. The vectors keep their room from
// one search to the next.
struct Listing {
    std::vector<Key> keys;
    int folder_fd = -1;
    FindFields fields = FindFields::all;
    uint32_t generation = 0;
    uint64_t last_use = 0;
    bool busy = false;
};

constexpr size_t listing_room = 16;
std::array<Listing, listing_room> listings;
// Where find-first lists a folder; it takes a slot only when the search
// goes on past its first entry. Its spare room is where the keys are sorted
// when the listing's own buffer is too small for them.
Listing scratch;
std::vector<Key> sort_room;
uint32_t next_generation = 1;
uint64_t use_clock = 0;

// Reserved bytes of the DTA: a mark, the listing slot, the generation the
// slot had when this search began, and the index of the next entry. Only
// this backend reads them, in the host's own byte order.
constexpr uint8_t mark0 = 'H';
constexpr uint8_t mark1 = 'S';
constexpr size_t generation_at = 3;
constexpr size_t next_at = 7;

struct SearchState {
    uint8_t slot;
    uint32_t generation;
    uint16_t next;
};

void store_state(FindData& dta, const SearchState& state) {
    std::memset(dta.reserved, 0, sizeof dta.reserved);
    dta.reserved[0] = mark0;
    dta.reserved[1] = mark1;
    dta.reserved[2] = state.slot;
    std::memcpy(dta.reserved + generation_at, &state.generation, sizeof state.generation);
    std::memcpy(dta.reserved + next_at, &state.next, sizeof state.next);
}

// The search goes on at `next`; the rest of the state stays as it is.
void store_next(FindData& dta, uint16_t next) { std::memcpy(dta.reserved + next_at, &next, sizeof next); }

bool load_state(const FindData& dta, SearchState& state) {
    if (dta.reserved[0] != mark0 || dta.reserved[1] != mark1) return false;
    state.slot = dta.reserved[2];
    std::memcpy(&state.generation, dta.reserved + generation_at, sizeof state.generation);
    std::memcpy(&state.next, dta.reserved + next_at, sizeof state.next);
    return state.slot < listing_room;
}

void forget_search(FindData& dta) { std::memset(dta.reserved, 0, sizeof dta.reserved); }

size_t take_slot() {
    size_t chosen = 0;
    for (size_t i = 0; i < listing_room; ++i) {
        if (!listings[i].busy) return i;
        if (listings[i].last_use < listings[chosen].last_use) chosen = i;
    }
    return chosen;
}

void release(Listing& listing) {
    listing.busy = false;
    listing.keys.clear();
    if (listing.folder_fd >= 0) close(listing.folder_fd);
    listing.folder_fd = -1;
}

// A pattern's eleven FCB positions as two words to compare a name's with:
// the bytes a position must hold, and a mask that is 0 where it holds '?'.
// And the pattern's first bytes up to its first '?', blank or byte that is
// no ASCII letter, digit or sign, which every name the pattern matches
// begins with in one case or the other: a host name that begins otherwise
// is passed over before it is read.
struct Matcher {
    uint64_t value[2] = {0, 0};
    uint64_t mask[2] = {0, 0};
    uint64_t lead_value = 0;
    uint64_t lead_mask = 0;
    uint64_t lead_case = 0;  // 20h where the pattern holds a letter

    explicit Matcher(const names::NameTemplate& pattern) {
        char bytes[16] = {};
        char kept[16] = {};
        for (size_t i = 0; i < sizeof pattern.at; ++i) {
            if (pattern.at[i] == '?') continue;
            bytes[i] = pattern.at[i];
            kept[i] = static_cast<char>(0xFF);
        }
        std::memcpy(value, bytes, sizeof value);
        std::memcpy(mask, kept, sizeof mask);
        char lead[8] = {}, lead_kept[8] = {}, letters[8] = {};
        for (size_t i = 0; i < sizeof lead; ++i) {
            const unsigned char c = static_cast<unsigned char>(pattern.at[i]);
            if (c == '?' || c <= ' ' || c >= 0x7F) break;
            const bool letter = c >= 'A' && c <= 'Z';
            lead[i] = static_cast<char>(letter ? c | 0x20 : c);
            lead_kept[i] = static_cast<char>(0xFF);
            letters[i] = letter ? 0x20 : 0;
        }
        std::memcpy(&lead_value, lead, sizeof lead_value);
        std::memcpy(&lead_mask, lead_kept, sizeof lead_mask);
        std::memcpy(&lead_case, letters, sizeof lead_case);
    }

    // The host name, 8 bytes readable from it, may match: a letter of the
    // lead equals one of either case, any other byte only itself (no byte
    // but a letter turns into one by its 20h bit).
    bool may_match(const char* host) const {
        uint64_t first;
        std::memcpy(&first, host, sizeof first);
        return ((first | lead_case) & lead_mask) == lead_value;
    }

    // The name's FCB positions match. The last three are read as four
    // bytes of the record, the byte after them masked off.
    bool matches(const names::HostName& name) const {
        static_assert(offsetof(names::HostName, fcb) + 12 <= sizeof(names::HostName), "a byte after the positions");
        const char* fcb = reinterpret_cast<const char*>(&name) + offsetof(names::HostName, fcb);
        uint64_t first;
        uint32_t rest;
        std::memcpy(&first, fcb, sizeof first);
        std::memcpy(&rest, fcb + sizeof first, sizeof rest);
        return ((first ^ value[0]) & mask[0]) == 0 && ((rest ^ value[1]) & mask[1]) == 0;
    }
};

// "." and "..", which a search shows only when it asks for folders; in the
// FCB positions, the dots and blanks.
bool read_dot_entry(const char* host_name, names::HostName& out) {
    if (host_name[0] != '.' || (host_name[1] != '\0' && (host_name[1] != '.' || host_name[2] != '\0')))
        return false;
    const size_t size = host_name[1] == '\0' ? 1 : 2;
    std::memset(out.shown, 0, sizeof out.shown);
    std::memset(out.fcb.at, ' ', sizeof out.fcb.at);
    std::memset(out.shown, '.', size);
    std::memset(out.fcb.at, '.', size);
    out.size = static_cast<uint8_t>(size);
    out.base = 0;
    return true;
}

// Lists into `out` what the search finds in the folder open as
// `folder_fd`, in the order DOSBox gives: directories first when asked for,
// then files, each in byte order of the 8.3 name; of host names shown as
// the same 8.3 name, only the one a path of that name opens (the exact
// spelling, else the first in byte order). The folder is read with
// getdents64 into one buffer; each name is read once
// (names::read_host_name) and matched on its FCB positions, and only a
// name that matches is tested for a device's, looked up when the listing
// cannot tell its kind, and sorted. Stamps and sizes wait until an entry
// is handed out (hand_out). False when the listing broke off with an
// error: what it gave so far is not the folder.
bool list_directory(int folder_fd, const names::NameTemplate& pattern, bool directories, Listing& out) {
    // One getdents64 takes a folder of about two thousand 8.3 names. A host
    // name is read as 12 bytes (key_of), so the buffer has room for them
    // past a short record that ends at its end.
    constexpr size_t listing_bytes = 64 * 1024;
    alignas(struct dirent64) static char buffer[listing_bytes + 16];
    const Matcher matcher(pattern);
    std::vector<Key>& keys = out.keys;
    keys.clear();
    size_t folders = 0;
    uint64_t lowered = 0;
    size_t last_got = 0;
    for (;;) {
        const ssize_t got = getdents64(folder_fd, buffer, listing_bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        last_got = static_cast<size_t>(got);
        // A record takes at least 24 bytes, so this is room for every key
        // of the part listed, and memory is touched only as keys are kept.
        keys.reserve(keys.size() + last_got / 24);
        for (ssize_t at = 0; at < got;) {
            const auto* item = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += item->d_reclen;
            if (!matcher.may_match(item->d_name)) continue;
            names::HostName read;
            if (read_dot_entry(item->d_name, read)) {
                if (!directories) continue;
            } else if (names::read_host_name(item->d_name, read) == 0) {
                continue;
            }
            if (!matcher.matches(read)) continue;
            // DOS opens a device in place of a host file of its name.
            if (names::device_named(read) != names::Device::none) continue;
            // The listing's word for the entry's kind; a link, or a file
            // system that gives no kinds, is looked up. A device, a FIFO, a
            // socket or a dangling link is neither file nor folder, and a
            // search never shows it.
            bool folder = item->d_type == DT_DIR;
            if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
                struct stat st;
                if (fstatat(folder_fd, item->d_name, &st, 0) != 0) continue;
                if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
                folder = S_ISDIR(st.st_mode);
            } else if (item->d_type != DT_REG && !folder) {
                continue;
            }
            if (folder && !directories) continue;
            folders += folder;
            keys.push_back(key_of(item->d_name, read, folder));
            lowered |= keys.back().low;
        }
    }
    // Folders first, then files, each sorted by itself.
    if (folders > 0 && folders < keys.size())
        std::partition(keys.begin(), keys.end(), [](const Key& key) { return is_folder(key); });
    // The records are read by now: the part of the buffer they were put
    // in, whose pages are there already, is room to sort in when it holds
    // the keys.
    Key* spare = reinterpret_cast<Key*>(buffer);
    if (keys.size() * sizeof(Key) > last_got) {
        sort_room.resize(keys.size());
        spare = sort_room.data();
    }
    sort_keys(keys.data(), folders, spare);
    sort_keys(keys.data() + folders, keys.size() - folders, spare);
    // The first of each name shown is the one a path opens. Only host
    // names with a lower-case byte can be shown alike.
    size_t kept = keys.size();
    if ((lowered & lowered_bits) != 0) {
        kept = 0;
        for (size_t i = 0; i < keys.size(); ++i)
            if (kept == 0 || !shown_alike(keys[kept - 1], keys[i])) keys[kept++] = keys[i];
    }
    // The position in the DTA is a word.
    keys.resize(kept < 0xFFFF ? kept : 0xFFFF);
    return true;
}

// Fills `dta` with the entry of `key` as a search for names gives it: its
// attribute and name, no stamp or size.
void hand_out_name(const Key& key, FindData& dta) {
    dta.attribute = static_cast<uint8_t>(is_folder(key) ? attr_directory : attr_archive);
    dta.time = dta.date = 0;
    dta.size = 0;
    static_assert(sizeof dta.name == 13, "12 bytes and a NUL");
    shown_name(key, dta.name);
}

// Fills `dta` with the first entry from `next` on, with its stamp and size
// read now when `fields` wants them, and moves `next` past it. An entry
// gone since the listing was taken is passed over. False when none is left.
bool hand_out(const Listing& listing, int folder_fd, FindFields fields, size_t& next, FindData& dta) {
    while (next < listing.keys.size()) {
        const Key& key = listing.keys[next++];
        if (fields == FindFields::names) {
            hand_out_name(key, dta);
            return true;
        }
        char host[13];
        host_name(key, host);
        struct stat st;
        if (fstatat(folder_fd, host, &st, 0) != 0) continue;
        const FileStamp stamp = host::stamp_from_time(st.st_mtime);
        const bool folder = is_folder(key);
        dta.attribute = static_cast<uint8_t>(folder ? attr_directory : attr_archive);
        dta.time = stamp.time;
        dta.date = stamp.date;
        dta.size = folder ? 0 : st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
        shown_name(key, dta.name);
        return true;
    }
    return false;
}

// Opens the folder a search pattern's folder part names: -1 when there is
// no such folder, -2 when there is one that cannot be listed.
int open_folder(std::string_view folder_part) {
    // The folder as spelled, when the host has it, is the one the mapping
    // would find. Refused for any reason but a name that is not there or
    // no folder (a file, a link that leads round to itself), it is there
    // and cannot be listed (a folder or one on its way that the user may
    // not read, say): the mapping would take the same way.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    const std::string spelled = host::spelled_host_path(folder_part);
    if (!spelled.empty()) {
        int fd = open(spelled.c_str(), flags);
        if (fd >= 0) return fd;
        if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP) return -2;
    }
    host::MappedPath mapped = host::map_for_service(folder_part);
    struct stat st;
    if (mapped.error != Error::none || !mapped.exists || stat(mapped.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return -1;
    int fd = open(mapped.host.c_str(), flags);
    return fd >= 0 ? fd : -2;
}

}  // namespace

Status find_first(const char* pattern, uint16_t attributes, FindData& dta, FindFields fields) {
    ++host::service_calls().find_first;
    forget_search(dta);
    if (pattern == nullptr) return {Error::no_more_files};
    const std::string_view text = pattern;
    const size_t start = names::name_start(text);
    const int folder_fd = open_folder(start > 0 ? text.substr(0, start) : std::string_view("."));
    // A folder that is there and cannot be listed is no empty folder: the
    // search fails as a disk that cannot be read does on DOS.
    if (folder_fd == -1) return {Error::path_not_found};
    if (folder_fd < 0) return {Error::access_denied};
    // A last component DOS cannot read as a name finds nothing, with the
    // error DOS gives for such a name.
    const std::string_view last = text.substr(start);
    if (names::read_component(last).form == names::Form::invalid) {
        close(folder_fd);
        return {Error::file_not_found};
    }
    // A device's name finds the device alone, as a DOS kernel shows it:
    // its name without the extension, attribute 40h, no size, no stamp.
    if (names::device_named(last) != names::Device::none && last.find_first_of("*?") == std::string_view::npos) {
        close(folder_fd);
        const size_t base = std::min(last.find('.'), last.size());
        std::memset(dta.name, 0, sizeof dta.name);
        std::memcpy(dta.name, last.data(), base);
        names::upper_case(dta.name, base);
        dta.attribute = attr_device;
        dta.time = dta.date = 0;
        dta.size = 0;
        return {Error::none};
    }
    if (!list_directory(folder_fd, names::pattern_template(last), (attributes & attr_directory) != 0, scratch)) {
        close(folder_fd);
        return {Error::access_denied};
    }
    size_t next = 0;
    if (!hand_out(scratch, folder_fd, fields, next, dta)) {
        close(folder_fd);
        return {Error::no_more_files};
    }
    if (next >= scratch.keys.size()) {
        close(folder_fd);
        return {Error::none};
    }

    const size_t slot = take_slot();
    Listing& listing = listings[slot];
    release(listing);
    listing.keys.swap(scratch.keys);
    listing.folder_fd = folder_fd;
    listing.fields = fields;
    listing.generation = next_generation++;
    if (next_generation == 0) next_generation = 1;
    listing.last_use = ++use_clock;
    listing.busy = true;
    store_state(dta, SearchState{static_cast<uint8_t>(slot), listing.generation, static_cast<uint16_t>(next)});
    return {Error::none};
}

Status find_first(const char* pattern, uint16_t attributes, FindData& dta) {
    return find_first(pattern, attributes, dta, FindFields::all);
}

namespace {

// find_next when the fast way below does not serve: stamps and sizes to
// read, the search's last entry, or a search that has ended or been taken
// over.
[[gnu::noinline]] Status find_next_by_listing(FindData& dta) {
    SearchState state;
    if (!load_state(dta, state)) return {Error::no_more_files};
    Listing& listing = listings[state.slot];
    if (!listing.busy || listing.generation != state.generation || state.next >= listing.keys.size()) {
        forget_search(dta);
        return {Error::no_more_files};
    }
    size_t next = state.next;
    if (!hand_out(listing, listing.folder_fd, listing.fields, next, dta)) {
        release(listing);
        forget_search(dta);
        return {Error::no_more_files};
    }
    listing.last_use = ++use_clock;
    if (next >= listing.keys.size()) {
        release(listing);
        forget_search(dta);
    } else {
        store_next(dta, static_cast<uint16_t>(next));
    }
    return {Error::none};
}

}  // namespace

Status find_next(FindData& dta) {
    ++host::service_calls().find_next;
    // A search for names, with an entry after this one: the key is all
    // there is to hand out. Everything else goes the whole way.
    SearchState state;
    if (load_state(dta, state)) {
        Listing& listing = listings[state.slot];
        if (listing.busy && listing.generation == state.generation && listing.fields == FindFields::names &&
            state.next + size_t(1) < listing.keys.size()) {
            hand_out_name(listing.keys[state.next], dta);
            listing.last_use = ++use_clock;
            store_next(dta, static_cast<uint16_t>(state.next + 1));
            return {Error::none};
        }
    }
    return find_next_by_listing(dta);
}

}  // namespace dos
