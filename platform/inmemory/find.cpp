// The directory search of dos.h and hints.h on the in-memory world.
#include <algorithm>

#include "platform/hints.h"
#include "platform/inmemory/world.h"

namespace dos {

using namespace inmemory;

namespace {

// Packs the place of a search into the reserved bytes, low byte first: bytes 0 to 3 hold its index
// in the world's `searches`, 4 to 7 that of the entry to give next. find_next has nothing else to
// go by, so a caller must keep these bytes between calls.
void fill_dta(FindData& dta, const FindData& entry, uint32_t search, uint32_t next) {
    for (int i = 0; i < 4; ++i) dta.reserved[i] = static_cast<uint8_t>(search >> (8 * i));
    for (int i = 0; i < 4; ++i) dta.reserved[4 + i] = static_cast<uint8_t>(next >> (8 * i));
    dta.attribute = entry.attribute;
    dta.time = entry.time;
    dta.date = entry.date;
    dta.size = entry.size;
    for (size_t i = 0; i < sizeof dta.name; ++i) dta.name[i] = entry.name[i];
    dta.name[sizeof dta.name - 1] = '\0';
}

// Undoes the packing of fill_dta from the high byte down: 2C 01 00 00 gives 12Ch, or 300.
uint32_t dta_word(const FindData& dta, int at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | dta.reserved[at + i];
    return v;
}

}  // namespace

// Every field is filled whatever the caller asks for, as DOS fills them.
Status find_first(const char* pattern, uint16_t attributes, FindData& dta, FindFields) {
    return find_first(pattern, attributes, dta);
}

// Files only with mask 0; with 10h the folders as well, "." and ".."
// included, before the files, as the host lists them.
Status find_first(const char* pattern, uint16_t attributes, FindData& dta) {
    if (strikes(Kind::find_first)) return {Error::access_denied};
    World& w = world();
    std::vector<FindData> found;
    if (w.listing) {
        found = *w.listing;
    } else {
        const std::string p = pattern ? pattern : "";
        const size_t start = names::name_start(p);
        std::string folder_path = p.substr(0, start);
        if (folder_path.size() == 2 && folder_path[1] == ':') folder_path += "\\";
        const Place folder = place_of(folder_path);
        if (folder.error != Error::none || !w.folders.count(folder.key)) return {Error::path_not_found};
        // A last component DOS cannot read as a name: "file not found".
        const std::string last = p.substr(start);
        if (names::read_component(last).form == names::Form::invalid) return {Error::file_not_found};
        // A device's name finds the device alone, as a DOS kernel shows it.
        if (names::device_named(last) != names::Device::none && last.find_first_of("*?") == std::string::npos) {
            FindData d{};
            d.attribute = attr_device;
            // Without a dot, find gives npos and min makes that the whole length; "nul.txt" is
            // shown as "NUL".
            const size_t base = std::min(last.find('.'), last.size());
            for (size_t i = 0; i < base; ++i) d.name[i] = last[i];
            names::upper_case(d.name, base);
            found.push_back(d);
        }
        const names::NameTemplate want = names::pattern_template(last);
        auto take = [&](const std::string& name, uint8_t attribute, const File* f) {
            char shown[13] = {};
            if (name != "." && name != ".." && names::dos_name_into(name, shown) == 0) return;
            if (!names::template_matches(want, names::name_template(name))) return;
            FindData d{};
            d.attribute = attribute;
            if (f) {
                d.date = f->stamp.date;
                d.time = f->stamp.time;
                d.size = static_cast<uint32_t>(f->bytes.size());
            }
            // Stopping at 12 bytes leaves the zeroed last byte of the name as its NUL.
            for (size_t i = 0; i < name.size() && i < 12; ++i) d.name[i] = name[i];
            found.push_back(d);
        };
        if (attributes & attr_directory) {
            take(".", attr_directory, nullptr);
            take("..", attr_directory, nullptr);
            // Both containers are sorted, so entries come in the order of their keys, not of their
            // making. A root is skipped because parent_of gives it back as its own parent, and it
            // would list itself.
            for (const std::string& key : w.folders)
                if (!is_root(key) && parent_of(key) == folder.key) take(name_in(key), attr_directory, nullptr);
        }
        for (const auto& [key, f] : w.files)
            if (parent_of(key) == folder.key) take(name_in(key), attr_archive, &f);
    }
    if (found.empty()) return {Error::no_more_files};
    // The list is kept as a copy, so files made or deleted while a caller walks it change nothing
    // in it. Entry 0 is given here, hence the 1 as next.
    w.searches.push_back(found);
    fill_dta(dta, found[0], static_cast<uint32_t>(w.searches.size() - 1), 1);
    return {Error::none};
}

// Steps through the stored list by the DTA alone, so several searches can run side by side. With
// three entries, two calls give entries 1 and 2; the third finds next at 3 and ends, leaving the
// DTA as it was, so a further call ends the same way.
Status find_next(FindData& dta) {
    if (strikes(Kind::find_next)) return {Error::access_denied};
    World& w = world();
    uint32_t search = dta_word(dta, 0);
    uint32_t next = dta_word(dta, 4);
    if (search >= w.searches.size() || next >= w.searches[search].size()) return {Error::no_more_files};
    fill_dta(dta, w.searches[search][next], search, next + 1);
    return {Error::none};
}

}  // namespace dos
