// Directory search (4Eh/4Fh). DOSBox lists a directory sorted, so the whole
// listing is taken at find-first, sorted, and handed out entry by entry;
// the DTA's reserved bytes say which listing and how far.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dos.h"
#include "host/host_files.h"
#include "host/host_names.h"
#include "host/host_paths.h"

namespace dos {

namespace {

struct Entry {
    std::string name;  // "NAME.EXT" as DOS shows it
    std::string host;  // the host name it stands for
    uint8_t attribute;
    FileStamp stamp;
    uint32_t size;
};

// A listing handed out by find-next. The room is fixed, so a search given
// up halfway holds its listing only until a later find-first needs the
// slot: the oldest one is taken over, and its DTA then gets "no more files".
struct Listing {
    std::vector<Entry> entries;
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
    std::memset(dta.name, 0, sizeof dta.name);
    std::memcpy(dta.name, entry.name.data(), std::min(entry.name.size(), sizeof dta.name - 1));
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
}

// Where the pattern's last component begins: after the last '\' or '/', or
// after "X:". Shift-JIS is minded unless it is a host path.
size_t name_start(std::string_view pattern) {
    const bool dbcs = pattern.empty() || pattern[0] != '/';
    size_t start = 0;
    if (pattern.size() >= 2 && pattern[1] == ':') start = 2;
    for (size_t i = 0; i < pattern.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(pattern[i]);
        if (dbcs && host::is_lead_byte(c) && i + 1 < pattern.size()) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/') start = i + 1;
    }
    return start;
}

// Gathers what the search finds, sorted as DOSBox sorts it: directories
// first when asked for, then files, each in byte order of the 8.3 name.
// Two host names that show as the same 8.3 name give one entry: the one a
// path names (exact spelling, else the first in byte order).
std::vector<Entry> list_directory(const std::string& folder, const host::NameTemplate& pattern,
                                  bool directories) {
    std::map<std::string, Entry> files;
    std::map<std::string, Entry> folders;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return {};
    while (const dirent* item = readdir(listing)) {
        const std::string host_name = item->d_name;
        std::string name;
        const bool dots = host_name == "." || host_name == "..";
        if (dots) {
            if (!directories) continue;
            name = host_name;
        } else {
            std::optional<std::string> dos_name = host::dos_name_of(host_name);
            if (!dos_name) continue;
            name = *dos_name;
        }
        if (!host::template_matches(pattern, host::name_template(name))) continue;
        struct stat st;
        if (stat(host::join_path(folder, host_name).c_str(), &st) != 0) continue;
        const bool is_folder = S_ISDIR(st.st_mode);
        if (is_folder ? !directories : !S_ISREG(st.st_mode)) continue;
        Entry entry;
        entry.name = name;
        entry.host = host_name;
        entry.attribute = static_cast<uint8_t>(is_folder ? attr_directory : attr_archive);
        entry.stamp = host::stamp_from_time(st.st_mtime);
        entry.size = is_folder ? 0
                     : st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu
                                               : static_cast<uint32_t>(st.st_size);
        auto& chosen = is_folder ? folders : files;
        auto [place, added] = chosen.emplace(name, entry);
        if (!added) {
            const Entry& held = place->second;
            const bool held_exact = held.host == name;
            if (!held_exact && (host_name == name || host_name < held.host)) place->second = entry;
        }
    }
    closedir(listing);
    std::vector<Entry> out;
    out.reserve(folders.size() + files.size());
    for (auto& [name, entry] : folders) out.push_back(std::move(entry));
    for (auto& [name, entry] : files) out.push_back(std::move(entry));
    // The position in the DTA is a word.
    if (out.size() > 0xFFFF) out.resize(0xFFFF);
    return out;
}

}  // namespace

Status find_first(const char* pattern, uint16_t attributes, FindData& dta) {
    ++host::service_calls().find_first;
    forget_search(dta);
    if (pattern == nullptr) return {Error::no_more_files};
    const std::string_view text = pattern;
    const size_t start = name_start(text);
    const std::string_view folder_part = start > 0 ? text.substr(0, start) : std::string_view(".");
    // The folder as spelled, when the host has it, is the one the mapping
    // would find.
    std::string folder = host::spelled_host_path(folder_part);
    struct stat st;
    if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        host::MappedPath mapped = host::map_dos_path(folder_part);
        if (mapped.error != Error::none || !mapped.exists) return {Error::path_not_found};
        if (stat(mapped.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {Error::path_not_found};
        folder = std::move(mapped.host);
    }

    std::vector<Entry> entries = list_directory(folder, host::pattern_template(text.substr(start)),
                                                (attributes & attr_directory) != 0);
    if (entries.empty()) return {Error::no_more_files};
    fill_record(dta, entries[0]);
    if (entries.size() == 1) return {Error::none};

    const size_t slot = take_slot();
    Listing& listing = listings[slot];
    listing.entries = std::move(entries);
    listing.generation = next_generation++;
    if (next_generation == 0) next_generation = 1;
    listing.last_use = ++use_clock;
    listing.busy = true;
    store_state(dta, SearchState{static_cast<uint8_t>(slot), listing.generation, 1});
    return {Error::none};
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
    fill_record(dta, listing.entries[state.next]);
    listing.last_use = ++use_clock;
    ++state.next;
    if (state.next >= listing.entries.size()) {
        release(listing);
        forget_search(dta);
    } else {
        store_state(dta, state);
    }
    return {Error::none};
}

}  // namespace dos
