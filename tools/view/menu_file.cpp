/*
 * Splits Shift-JIS menu text into labelled blocks and turns a block into the text screen it shows.
 * Bytes come through load_menu or straight into parse_menu, which sorts each line into the current
 * block; find or first picks a block, make_screen fills in its variables and screen_lines flattens
 * the result. Parsing keeps texts unfilled, so a reference also sees a variable set further down
 * in its block. The lookups return pointers into the MenuFile or Block they were asked on, valid
 * only while that object lives and its vectors stay unchanged.
 */
#include "tools/view/menu_file.h"

#include "tools/shared/terminal_text.h"
#include "tools/shared/whole_file.h"

namespace view {

const Directive* Block::directive(std::string_view name) const {
    // The last line of a name counts, as for variables.
    const Directive* found = nullptr;
    for (const Directive& d : directives)
        if (d.name == name) found = &d;
    return found;
}

const Block* MenuFile::find(std::string_view label, bool* exact) const {
    for (const Block& b : blocks)
        if (b.line != 0 && b.label == label) {
            if (exact) *exact = true;
            return &b;
        }
    if (exact) *exact = false;
    // Every label begins with the empty string, so without this an empty label would open the
    // first labelled block.
    if (label.empty()) return nullptr;
    for (const Block& b : blocks)
        if (b.line != 0 && b.label.compare(0, label.size(), label) == 0) return &b;
    return nullptr;
}

const Block* MenuFile::first() const {
    if (const Block* main = find("main")) return main;
    // Null only when there are no blocks at all; parsing even a single byte creates one.
    return blocks.empty() ? nullptr : &blocks.front();
}

MenuFile parse_menu(std::string name, std::string_view bytes) {
    MenuFile file;
    file.name = std::move(name);
    Block* block = nullptr;
    int number = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t lf = bytes.find('\n', at);
        std::string_view line = bytes.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at);
        // A final LF ends the last line and starts no new one: "a\nb\n" is two lines.
        at = lf == std::string_view::npos ? bytes.size() : lf + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t bad = 0;
        if (!tools::valid_sjis(line, &bad)) file.bad_lines.emplace_back(number, bad);

        if (!line.empty() && line[0] == ':') {
            file.blocks.push_back(Block{});
            // Growing the vector can move its blocks, so the pointer is taken afresh after each
            // push_back.
            block = &file.blocks.back();
            block->label = std::string(line.substr(1));
            block->line = number;
            continue;
        }
        if (!block) {
            file.blocks.push_back(Block{});
            block = &file.blocks.back();
        }
        block->lines.emplace_back(number, std::string(line));
        if (line.empty()) continue;
        // Searching raw bytes works because a tab, like LF, is never the second byte of a
        // Shift-JIS character. Later tabs stay in the tail.
        size_t tab = line.find('\t');
        std::string_view head = line.substr(0, tab);
        std::string_view tail = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        unsigned char second = line.size() > 1 ? static_cast<unsigned char>(line[1]) : 0;
        // The tab or the line's end must follow the letter directly: "@a<tab>x" sets a to "x", a
        // bare "@a" sets it to empty, and "@ab<tab>x" falls through to the entries.
        if (line[0] == '@' && second >= 'a' && second <= 'z' && head.size() == 2) {
            block->variables[static_cast<char>(second)] = std::string(tail);
        } else if (line[0] == '#') {
            block->directives.push_back({std::string(head.substr(1)), std::string(tail), number});
        } else if (line[0] == '&' && line.size() == 2) {
            block->actions.emplace_back(line.substr(1));
        } else {
            block->entries.push_back({std::string(head), std::string(tail), number});
        }
    }
    return file;
}

std::optional<MenuFile> load_menu(const std::string& host_path, std::string name) {
    std::optional<std::string> bytes = tools::read_whole_file(host_path, largest_menu_file);
    if (!bytes) return std::nullopt;
    return parse_menu(std::move(name), *bytes);
}

std::string fill(const Block& block, std::string_view text, std::string* undefined) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The second byte can equal '@' (0x40), as in 0x83 0x40, so the pair is copied whole;
        // otherwise a following "a" would complete a false reference.
        if (tools::is_sjis_lead(c) && i + 1 < text.size()) {
            out.append(text.substr(i, 2));
            i += 2;
            continue;
        }
        unsigned char letter = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == '@' && letter >= 'a' && letter <= 'z') {
            auto value = block.variables.find(static_cast<char>(letter));
            if (value != block.variables.end()) {
                // The value is not scanned again, so a value of "@b" comes out literally and
                // variables that name each other cannot loop.
                out += value->second;
            } else {
                out.append(text.substr(i, 2));
                // The reference itself stays in the output; its letter is noted once however often
                // it occurs.
                if (undefined && undefined->find(static_cast<char>(letter)) == std::string::npos)
                    *undefined += static_cast<char>(letter);
            }
            i += 2;
            continue;
        }
        out += static_cast<char>(c);
        ++i;
    }
    return out;
}

Screen make_screen(const Block& block) {
    Screen s;
    s.title = "[" + block.label + "]";
    // A directive without an argument still sets its part, to an empty text, which screen_lines
    // shows as a blank line.
    if (const Directive* h = block.directive("h")) s.caption = fill(block, h->argument);
    for (const Entry& e : block.entries) s.entries.push_back(fill(block, e.shown));
    // "#f:c" and "#f" are both footers; the later line wins.
    for (const Directive& d : block.directives) {
        // One loop over both names keeps their file order, which separate lookups by name would
        // lose.
        if (d.name == "f:c" || d.name == "f") {
            s.footer = fill(block, d.argument);
            s.footer_centred = d.name == "f:c";
        }
    }
    if (const Directive* g = block.directive("g:")) s.bar = fill(block, g->argument);
    if (const Directive* g = block.directive("g:SHIFT")) s.shift_bar = fill(block, g->argument);
    return s;
}

std::vector<std::string> screen_lines(const Screen& screen) {
    std::vector<std::string> lines{screen.title};
    if (screen.caption) lines.push_back(*screen.caption);
    lines.emplace_back("--");
    lines.insert(lines.end(), screen.entries.begin(), screen.entries.end());
    lines.emplace_back("--");
    for (const std::optional<std::string>* part : {&screen.footer, &screen.bar, &screen.shift_bar})
        if (*part) lines.push_back(**part);
    return lines;
}

const Entry* entry_for_key(const Block& block, int c) {
    auto upper = [](int k) { return k >= 'a' && k <= 'z' ? k - 'a' + 'A' : k; };
    for (const Entry& e : block.entries)
        if (!e.shown.empty() && upper(static_cast<unsigned char>(e.shown[0])) == upper(c)) return &e;
    return nullptr;
}

}  // namespace view
