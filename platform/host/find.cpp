// Directory search (4Eh/4Fh). DOSBox lists a directory sorted, so the whole
// listing is taken at find-first, sorted, and handed out entry by entry;
// the DTA's reserved bytes say which listing and how far.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

// One entry of a listing. A valid 8.3 name has at most 12 bytes, and so
// has the host name it is shown for.
struct Entry {
    char name[13];  // "NAME.EXT" as DOS shows it
    char host[13];  // the host name it stands for
    uint8_t attribute;
    bool exact;      // the host spells the name as DOS shows it
    bool looked_up;  // the stamp and the size are filled in
    FileStamp stamp;
    uint32_t size;
};

// A listing handed out by find-next. The room is fixed, so a search given
// up halfway holds its listing only until a later find-first needs the
// slot: the oldest one is taken over, and its DTA then gets "no more files".
// The folder stays open until then, so that each entry is looked up as it
// is handed out.
struct Listing {
    std::vector<Entry> entries;
    int folder_fd = -1;
    FindFields fields = FindFields::all;
    uint32_t generation = 0;
    uint64_t last_use = 0;
    bool busy = false;
};

constexpr size_t listing_room = 16;
std::array<Listing, listing_room> listings;
uint32_t next_generation = 1;
uint64_t use_clock = 0;

// Reserved bytes of the DTA: a mark, the listing slot, the generation the
// slot had when this search began, and the index of the next entry.
constexpr uint8_t mark0 = 'H';
constexpr uint8_t mark1 = 'S';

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
    for (int i = 0; i < 4; ++i) dta.reserved[3 + i] = static_cast<uint8_t>(state.generation >> (8 * i));
    dta.reserved[7] = static_cast<uint8_t>(state.next);
    dta.reserved[8] = static_cast<uint8_t>(state.next >> 8);
}

bool load_state(const FindData& dta, SearchState& state) {
    if (dta.reserved[0] != mark0 || dta.reserved[1] != mark1) return false;
    state.slot = dta.reserved[2];
    state.generation = 0;
    for (int i = 0; i < 4; ++i) state.generation |= static_cast<uint32_t>(dta.reserved[3 + i]) << (8 * i);
    state.next = static_cast<uint16_t>(dta.reserved[7] | (dta.reserved[8] << 8));
    return state.slot < listing_room;
}

void forget_search(FindData& dta) { std::memset(dta.reserved, 0, sizeof dta.reserved); }

void fill_record(FindData& dta, const Entry& entry) {
    dta.attribute = entry.attribute;
    dta.time = entry.stamp.time;
    dta.date = entry.stamp.date;
    dta.size = entry.size;
    static_assert(sizeof dta.name == sizeof entry.name, "both hold 12 bytes and a NUL");
    std::memcpy(dta.name, entry.name, sizeof dta.name);
}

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
    std::vector<Entry>().swap(listing.entries);
    if (listing.folder_fd >= 0) close(listing.folder_fd);
    listing.folder_fd = -1;
}

// What a folder listing says of one entry: a file, a folder, or neither
// (a device, a FIFO, a socket, a dangling link), which a search never shows.
enum class Kind : uint8_t { file, folder, other };

// The kind of entry `host_name` of the folder open as `folder_fd`, from
// the listing's type when it gives one, else from the entry it leads to
// (a link, or a file system that gives no types). `st` is filled when the
// entry had to be looked up.
Kind kind_of(int folder_fd, const char* host_name, unsigned char type, struct stat& st, bool& looked_up) {
    looked_up = false;
    if (type == DT_REG) return Kind::file;
    if (type == DT_DIR) return Kind::folder;
    if (type != DT_LNK && type != DT_UNKNOWN) return Kind::other;
    if (fstatat(folder_fd, host_name, &st, 0) != 0) return Kind::other;
    looked_up = true;
    return S_ISDIR(st.st_mode) ? Kind::folder : S_ISREG(st.st_mode) ? Kind::file : Kind::other;
}

// Folders come first, then files; each in byte order of the 8.3 name;
// among host names shown as the same 8.3 name, the one a path of that name
// opens (the exact spelling, else the first in byte order) first.
bool comes_before(const Entry& a, const Entry& b) {
    if (a.attribute != b.attribute) return a.attribute == attr_directory;
    // Both names are padded with NULs to their room, so the whole room
    // compares as the names do.
    if (const int order = std::memcmp(a.name, b.name, sizeof a.name); order != 0) return order < 0;
    if (a.exact != b.exact) return a.exact;
    return std::memcmp(a.host, b.host, sizeof a.host) < 0;
}

void fill_stamp_and_size(Entry& entry, const struct stat& st) {
    entry.stamp = host::stamp_from_time(st.st_mtime);
    entry.size = entry.attribute == attr_directory ? 0
                 : st.st_size > 0xFFFFFFFF          ? 0xFFFFFFFFu
                                                    : static_cast<uint32_t>(st.st_size);
    entry.looked_up = true;
}

// Gathers into `out` what the search finds in the folder open as
// `folder_fd`, sorted as DOSBox sorts it: directories first when asked for,
// then files. Two host names that show as the same 8.3 name give one entry.
// An entry is looked up here only when the listing cannot tell its kind;
// its stamp and size wait until it is handed out (hand_out). False when the
// listing broke off with an error: what it gave so far is not the folder.
bool list_directory(int folder_fd, const names::NameTemplate& pattern, bool directories, std::vector<Entry>& out) {
    // One getdents64 takes a folder of about two thousand 8.3 names.
    alignas(struct dirent64) static char buffer[64 * 1024];
    out.clear();
    for (;;) {
        const ssize_t got = getdents64(folder_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* item = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += item->d_reclen;
            const std::string_view host_name = item->d_name;
            Entry entry{};  // the names padded with NULs, no stamp or size yet
            if (host_name == "." || host_name == "..") {
                if (!directories) continue;
                std::memcpy(entry.name, host_name.data(), host_name.size() + 1);
            } else if (names::dos_name_into(host_name, entry.name) == 0) {
                continue;
            }
            if (!names::template_matches(pattern, names::name_template(entry.name))) continue;
            struct stat st;
            bool looked_up = false;
            const Kind kind = kind_of(folder_fd, item->d_name, item->d_type, st, looked_up);
            if (kind == Kind::other || (kind == Kind::folder && !directories)) continue;
            // A valid 8.3 name is as long as the name it is shown by.
            std::memcpy(entry.host, host_name.data(), host_name.size() + 1);
            entry.exact = std::memcmp(entry.host, entry.name, sizeof entry.name) == 0;
            entry.attribute = static_cast<uint8_t>(kind == Kind::folder ? attr_directory : attr_archive);
            if (looked_up) fill_stamp_and_size(entry, st);
            out.push_back(entry);
        }
    }
    std::sort(out.begin(), out.end(), comes_before);
    size_t kept = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (kept > 0 && out[kept - 1].attribute == out[i].attribute &&
            std::memcmp(out[kept - 1].name, out[i].name, sizeof out[i].name) == 0)
            continue;
        out[kept++] = out[i];
    }
    // The position in the DTA is a word.
    out.resize(kept < 0xFFFF ? kept : 0xFFFF);
    return true;
}

// Fills `dta` with the first entry from `next` on, looked up now when
// `fields` wants its stamp and size, and moves `next` past it. An entry
// gone since the listing was taken is passed over. False when none is left.
bool hand_out(int folder_fd, FindFields fields, std::vector<Entry>& entries, size_t& next, FindData& dta) {
    while (next < entries.size()) {
        Entry& entry = entries[next++];
        if (fields == FindFields::all && !entry.looked_up) {
            struct stat st;
            if (fstatat(folder_fd, entry.host, &st, 0) != 0) continue;
            fill_stamp_and_size(entry, st);
        }
        fill_record(dta, entry);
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
    std::vector<Entry> entries;
    if (!list_directory(folder_fd, names::pattern_template(last), (attributes & attr_directory) != 0, entries)) {
        close(folder_fd);
        return {Error::access_denied};
    }
    size_t next = 0;
    if (!hand_out(folder_fd, fields, entries, next, dta)) {
        close(folder_fd);
        return {Error::no_more_files};
    }
    if (next >= entries.size()) {
        close(folder_fd);
        return {Error::none};
    }

    const size_t slot = take_slot();
    Listing& listing = listings[slot];
    release(listing);
    listing.entries = std::move(entries);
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

Status find_next(FindData& dta) {
    ++host::service_calls().find_next;
    SearchState state;
    if (!load_state(dta, state)) return {Error::no_more_files};
    Listing& listing = listings[state.slot];
    if (!listing.busy || listing.generation != state.generation || state.next >= listing.entries.size()) {
        forget_search(dta);
        return {Error::no_more_files};
    }
    size_t next = state.next;
    if (!hand_out(listing.folder_fd, listing.fields, listing.entries, next, dta)) {
        release(listing);
        forget_search(dta);
        return {Error::no_more_files};
    }
    listing.last_use = ++use_clock;
    if (next >= listing.entries.size()) {
        release(listing);
        forget_search(dta);
    } else {
        state.next = static_cast<uint16_t>(next);
        store_state(dta, state);
    }
    return {Error::none};
}

}  // namespace dos
