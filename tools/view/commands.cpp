/*
 * Turns the command strings of a menu block into typed steps and checks menu files by walking
 * those steps, without running a program. References are filled from the block the command stands
 * in, and the steps are taken in order, because a load changes the file that later jumps are
 * looked up in. Findings gather in one list per file and are sorted by line at the end. Files
 * reached through load steps are followed in rounds, their resolved host paths telling which were
 * seen. Nothing is kept between calls, but a failed load is told apart through errno, which has to
 * be read before another call can change it.
 */
#include "tools/view/commands.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "platform/host/host_paths.h"
#include "platform/names/dos_names.h"
#include "tools/shared/terminal_text.h"

namespace view {

namespace {

// Splits at ';', which is never the second byte of a double-byte
// character, so no character is cut.
std::vector<std::string_view> split_steps(std::string_view command) {
    // The pieces are views into the command, so its bytes must outlive them. There is one piece
    // more than there are semicolons: "a;;b" gives "a", "" and "b", and an empty command gives one
    // empty piece.
    std::vector<std::string_view> steps;
    size_t at = 0;
    for (;;) {
        size_t semi = command.find(';', at);
        steps.push_back(command.substr(at, semi == std::string_view::npos ? std::string_view::npos : semi - at));
        if (semi == std::string_view::npos) break;
        at = semi + 1;
    }
    return steps;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Only a space parts words here; a tab inside a step stays in its word. Runs of spaces give no
// empty word.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < s.size()) {
        while (at < s.size() && s[at] == ' ') ++at;
        size_t end = s.find(' ', at);
        if (end == std::string_view::npos) end = s.size();
        if (end > at) out.push_back(s.substr(at, end - at));
        at = end;
    }
    return out;
}

// The menu writer doubles the '%' of the RTN suffixes ("@s%%1") for the
// command line; the file itself is named with one.
std::string undouble_percent(std::string s) {
    // The search goes on one past the '%' that was kept, so that it is not paired again: "%%%%"
    // becomes "%%", not "%".
    for (size_t at = s.find("%%"); at != std::string::npos; at = s.find("%%", at + 1)) s.erase(at, 1);
    return s;
}

bool is_reference(std::string_view word, std::string_view letters) {
    return word.size() == 2 && word[0] == '@' && letters.find(word[1]) != std::string_view::npos;
}

// Folds ASCII letters only; the bytes of double-byte characters outside a to z must match exactly.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

}  // namespace

bool names_menugen(std::string_view dos_path) {
    // After the last separator or the drive, double-byte characters kept
    // whole.
    std::string_view name = dos_path.substr(dos::names::name_start(dos_path));
    // The first dot counts, not the last: "MENUGEN.EXE.BAK" has the extension "EXE.BAK" and is
    // refused, as is "MENUGEN." with its empty one.
    const size_t dot = name.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view extension = name.substr(dot + 1);
        if (!equal_ignoring_case(extension, "EXE") && !equal_ignoring_case(extension, "COM")) return false;
        name = name.substr(0, dot);
    }
    return equal_ignoring_case(name, "MENUGEN");
}

std::vector<Step> parse_command(const Block& block, std::string_view command) {
    std::vector<Step> steps;
    // "-" means nothing only as the whole command. Beside other steps, as in "-;:main", it comes
    // out as kind other.
    if (trim(command) == "-") return {Step{StepKind::nothing, "-", {}, {}}};
    for (std::string_view raw : split_steps(command)) {
        std::string_view s = trim(raw);
        Step step;
        // The filled text is for display. The tests below look at the unfilled step, so a
        // variable's value cannot change what kind of step it is.
        step.text = fill(block, s);
        std::vector<std::string_view> w = words(s);
        if (s.size() == 2 && s[0] == '&' && s[1] != 's') {
            step.kind = StepKind::action;
        } else if (s.substr(0, 2) == "&s") {
            // No blank is needed after "&s". The trim comes after the filling, so blanks at the
            // ends of a variable's value go too; a bare "&s" gives an empty target.
            step.kind = StepKind::load;
            step.target = std::string(trim(fill(block, s.substr(2))));
        } else if (!s.empty() && s[0] == ':') {
            step.kind = StepKind::jump;
            // The label is taken as written: no references are filled, and a blank after the ':'
            // stays part of it.
            step.target = std::string(s.substr(1));
        } else if (!w.empty() && is_reference(w[0], "z")) {
            step.target = fill(block, w[0]);
            step.kind = names_menugen(step.target) ? StepKind::program : StepKind::foreign;
            // Words are split before they are filled, so a value with blanks in it stays one
            // argument.
            for (size_t i = 1; i < w.size(); ++i) step.arguments.push_back(fill(block, w[i]));
        } else if (w.size() > 1 && is_reference(w[0], "mnovq")) {
            // A viewer reference with no file after it fails this test and ends up as kind other.
            step.kind = StepKind::viewer;
            for (size_t i = 1; i < w.size(); ++i) step.arguments.push_back(undouble_percent(fill(block, w[i])));
        } else if (s.empty()) {
            continue;
        } else {
            step.kind = StepKind::other;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

HostFile locate(const std::string& dos_path) {
    dos::host::MappedPath mapped = dos::host::map_dos_path(dos_path);
    HostFile f;
    if (mapped.error == dos::Error::invalid_drive) {
        f.unmapped = true;
        return f;
    }
    f.host = mapped.host;
    // A mapped path can come with an error, so both conditions are needed before a caller may open
    // it.
    f.exists = mapped.error == dos::Error::none && mapped.exists;
    return f;
}

namespace {

void check_jump(const MenuFile& file, std::string_view label, int line, std::vector<Finding>& out) {
    bool exact = false;
    const Block* target = file.find(label, &exact);
    if (!target) {
        out.push_back({line, true, "jump to " + std::string(label) + ": no block has that label"});
    } else if (!exact) {
        out.push_back({line, false,
                       "jump to " + std::string(label) + ": no block has that label; the first label that begins "
                       "with it is " + target->label + ", which the menu program may or may not take"});
    }
}

// The steps of one command, as the menu program would meet them.
void check_steps(const MenuFile& file, const Block& block, std::string_view command, int line,
                 std::vector<Finding>& out) {
    // The file that jumps are looked up in: the checked file at first, then whichever was loaded
    // last. The references still come from the block the command stands in.
    const MenuFile* current = &file;
    std::unique_ptr<MenuFile> loaded;
    bool program_ran = false;  // a file loaded after it may be the one it writes
    // Set after a failed load, until a later one succeeds. Jumps are then not checked, since
    // looking them up in the previous file would report labels that belong to the missing one.
    bool unknown_file = false;
    for (const Step& step : parse_command(block, command)) {
        switch (step.kind) {
            case StepKind::jump:
                if (!unknown_file) check_jump(*current, step.target, line, out);
                break;
            case StepKind::program:
                program_ran = true;
                break;
            case StepKind::foreign:
                out.push_back({line, true, "@z runs " + step.target + ", which is not MENUGEN: " + step.text});
                break;
            case StepKind::load: {
                HostFile f = locate(step.target);
                std::optional<MenuFile> menu;
                if (f.exists) menu = load_menu(f.host, step.target);
                if (menu) {
                    loaded = std::make_unique<MenuFile>(std::move(*menu));
                    current = loaded.get();
                    unknown_file = false;
                    break;
                }
                unknown_file = true;
                // errno is meaningful only when load_menu was called, hence the test of f.exists
                // first. A file that is too large is reported even after a program step, unlike a
                // missing one.
                if (f.exists && errno == EFBIG) {
                    out.push_back({line, true, "&s " + step.target + ": larger than the " +
                                                   std::to_string(largest_menu_file) + " bytes a menu program could load"});
                } else if (!program_ran) {  // else the run before it makes the file
                    if (f.unmapped)
                        out.push_back({line, false, "&s " + step.target + ": not checked, its drive is not mapped"});
                    else
                        out.push_back({line, true, "&s " + step.target + ": no such menu file"});
                }
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace

std::vector<Finding> check_menu(const MenuFile& file) {
    std::vector<Finding> out;
    // A menu program has no block to show.
    if (file.blocks.empty()) out.push_back({0, true, "the file holds no line"});
    // Offsets count from 0, the message from 1.
    for (const auto& [line, offset] : file.bad_lines)
        out.push_back({line, true, "no valid Shift-JIS from byte " + std::to_string(offset + 1) + " of the line"});
    for (const Block& block : file.blocks) {
        for (const auto& [line, text] : block.lines) {
            // A variable line's value is what NAV puts in, not a use.
            if (text.size() >= 2 && text[0] == '@' && text[1] >= 'a' && text[1] <= 'z') continue;
            std::string undefined;
            fill(block, text, &undefined);
            for (char letter : undefined) {
                std::string where = block.line ? "block " + block.label : "the lines before the first label";
                out.push_back({line, true, std::string("@") + letter + " is used, but " + where + " defines no @" + letter});
            }
        }
        for (const Entry& e : block.entries) check_steps(file, block, e.command, e.line, out);
        for (const Directive& d : block.directives) {
            // A name shorter than three characters compares unequal, so the prefix test needs no
            // length check.
            if (d.name == "n") check_steps(file, block, d.argument, d.line, out);
            else if (d.name.compare(0, 3, "k:F") == 0 && !d.argument.empty()) check_steps(file, block, d.argument, d.line, out);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return out;
}

namespace {

// The DOS paths of the menu files that the "&s" steps of `file` load, in
// the order they come.
std::vector<std::string> loaded_files(const MenuFile& file) {
    std::vector<std::string> out;
    auto add = [&](const Block& block, std::string_view command) {
        for (const Step& step : parse_command(block, command))
            if (step.kind == StepKind::load && std::find(out.begin(), out.end(), step.target) == out.end())
                out.push_back(step.target);
    };
    for (const Block& block : file.blocks) {
        for (const Entry& e : block.entries) add(block, e.command);
        for (const Directive& d : block.directives)
            if (d.name == "n" || d.name.compare(0, 3, "k:F") == 0) add(block, d.argument);
    }
    return out;
}

// One name for a file however a path spells it.
std::string same_file_key(const std::string& host_path) {
    // On an error the path comes back empty, and the host path as spelled serves as the key
    // instead.
    std::error_code ignored;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(host_path, ignored);
    return canonical.empty() ? host_path : canonical.string();
}

}  // namespace

std::vector<CheckedFile> check_with_loaded_files(const MenuFile& file, const std::string& host_path) {
    std::vector<CheckedFile> out{{file.name, check_menu(file)}};
    // Starts with the file itself, so that a menu that loads itself, directly or through another,
    // is not checked again.
    std::vector<std::string> seen{same_file_key(host_path)};
    // The files the files of the round before load, round by round: a
    // walk that ends, since every file is checked once.
    std::vector<std::string> next = loaded_files(file);
    while (!next.empty()) {
        std::vector<std::string> later;
        for (const std::string& dos_path : next) {
            HostFile f = locate(dos_path);
            if (!f.exists) continue;  // --check of the step itself says so
            const std::string key = same_file_key(f.host);
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            // Noted before the load, so a file that cannot be read is not tried again under
            // another spelling. The first DOS path that reached a file is the name its findings
            // carry.
            seen.push_back(key);
            std::optional<MenuFile> menu = load_menu(f.host, dos_path);
            if (!menu) continue;
            out.push_back({dos_path, check_menu(*menu)});
            for (std::string& more : loaded_files(*menu)) later.push_back(std::move(more));
        }
        next = std::move(later);
    }
    return out;
}

std::string pad_file_of(const Block& block, const Entry& entry) {
    const std::string& label = block.label;
    if (label.size() < 3 || label[label.size() - 2] != '_') return std::string();
    // The suffix's first character for rooms 1 to 10 and for rooms 11 to
    // 20, by the block's kind.
    const char kind = label.back();
    // The first character of each pair is for rooms 1 to 10, the second for 11 to 20. Other kinds
    // of block give null and so no pad file.
    const char* firsts = kind == 'M' ? "_~" : kind == 'R' ? "%&" : kind == 'L' ? "#$" : nullptr;
    const auto s = block.variables.find('s');
    if (!firsts || s == block.variables.end()) return std::string();
    // "%c%c%2d %s %s": the key, the key separator, the room number in two
    // columns, a blank.
    const std::string& shown = entry.shown;
    if (shown.size() < 5 || shown[4] != ' ') return std::string();
    int room = 0;
    for (size_t i = 2; i < 4; ++i) {
        // Blanks may only lead: " 7" is room 7, but "7 " is refused. Two blanks leave room 0,
        // which the range test below turns away.
        if (shown[i] == ' ' && room == 0) continue;
        if (shown[i] < '0' || shown[i] > '9') return std::string();
        room = room * 10 + (shown[i] - '0');
    }
    if (room < 1 || room > 20) return std::string();
    // The place within the row, 1 to 10, where 10 is written 'A'. In a block ending in _R, room 20
    // gives '&' and 'A'; in one ending in _L, room 13 gives '$' and '3'.
    const int within = room > 10 ? room - 10 : room;
    const char first = firsts[room > 10 ? 1 : 0];
    const char second = within == 10 ? 'A' : static_cast<char>('0' + within);
    return s->second + first + second;
}

}  // namespace view
