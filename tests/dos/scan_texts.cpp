// scan_texts: a drive C: of forum logs and companion files made of random
// pieces of what the forum log scanner looks for, for a test that runs the
// DOS and the native build on the same bytes (tests/dos/scanner.sh).
//
//   scan_texts FOLDER SEED
//
// Writes FOLDER/TOOLS/MENUGEN.DAT (a full build into C:\NAV\MENU.CFG) and
// FOLDER/TOOLS/SPLIT.DAT (the same in split mode, into C:\NAV\SPLIT.CFG):
// 28 forums F00..F27 and two groups of 18 members M00..M35, the whole log
// slot list, in the flat log style. Every entry gets, each with some
// chance, a message log, a library log and a companion file: up to a bit
// more than the 4000 bytes a scan reads, of line ends of every kind, GO
// lines, signboard and prompt lines, room table headers and rows,
// katakana whose bytes are those of the markers, the markers' bytes alone,
// NUL bytes, Ctrl-Z and any other byte. The same SEED makes the same drive.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

namespace {

uint32_t state;

// xorshift32: the same numbers on every host.
uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

uint32_t below(uint32_t n) { return next() % n; }

// Shift-JIS bytes of the pieces.
const char* const pieces[] = {
    "\r\n", "\r\n", "\r\n", "\n", "\r", "\r\r\n",
    "GO ", "GO F01", "\nGO X", "G", "O", "\nGO F01\r\n\x81\x83", "\nGO F02\n\x81\x83",
    "\x81\x83", "\x81\x83", "\n\x81\x83", "\x81\x83\x83\x81\x83\x62\x81\x84",  // "＜", "＜メッ＞"
    "\x81\x84", "\n\x81\x84", "\x81\x84    F00",                                  // "＞"
    "\x94\xd4\x8d\x86", "\n\x94\xd4\x8d\x86",                                  // "番号"
    "\x83\x81\x83\x62\x83\x5a\x81\x5b\x83\x57",                                // "メッセージ"
    "\x83\x83", "\x81", "\x83", "\x94", "\x84",
    "   1    0  room", "*  3    5  starred", "  12    0  twelve", "  -1", "  99", "ab",
    "Padding line of the captured screen text.", "    ", "\t", "%", ",",
};
const size_t piece_count = sizeof pieces / sizeof pieces[0];

// Most texts hold no NUL byte, which ends a scan text; some a few, some
// many.
std::string random_text(size_t length) {
    const uint32_t nul_in_1000 = below(4) != 0 ? 0 : below(2) == 0 ? 2 : 30;
    std::string t;
    while (t.size() < length) {
        const uint32_t r = below(1000);
        if (r < nul_in_1000) t += '\0';
        else if (r < 40) t += '\x1a';
        else if (r < 120) t += static_cast<char>(below(256));
        else t += pieces[below(piece_count)];
    }
    t.resize(length);
    return t;
}

// A log's length: mostly short, sometimes about the 4000 bytes a scan
// reads, some exactly that, a few beyond it.
size_t random_length() {
    switch (below(6)) {
        case 0: return below(64);
        case 1: return below(600);
        case 2: return 3990 + below(21);
        case 3: return 4000;
        default: return below(4200);
    }
}

bool write_file(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: scan_texts FOLDER SEED\n");
        return 2;
    }
    const std::string root = argv[1];
    state = static_cast<uint32_t>(strtoul(argv[2], nullptr, 10)) * 2654435761u + 1;
    mkdir((root + "/TOOLS").c_str(), 0777);
    mkdir((root + "/LOG").c_str(), 0777);
    mkdir((root + "/NAV").c_str(), 0777);

    std::string entries;
    char name[8];
    bool ok = true;
    for (int i = 0; i < 64; ++i) {
        const bool forum = i < 28;
        snprintf(name, sizeof name, forum ? "F%02d" : "M%02d", forum ? i : i - 28);
        if (i == 28) entries += "@GROUPE = G,Group one\r\n";
        if (i == 46) entries += "@GROUPE = H,Group two\r\n";
        // Some entries carry a title and a comment of their own.
        const char* own = below(8) == 0 ? ",Title,Comment" : "";
        entries += std::string(forum ? "@FORUM = " : "@MEMBER = ") + "ABCDEFGHIJKLMNOPQRSTUVWXYZ"[i % 26] + "," +
                   name + own + "\r\n";
        const std::string base = root + "/LOG/" + name;
        if (below(8) != 0) ok = write_file(base + "_", random_text(random_length())) && ok;
        if (below(8) != 0) ok = write_file(base + "#", random_text(random_length())) && ok;
        if (below(3) != 0) ok = write_file(base + "~O", random_text(random_length())) && ok;
    }
    const std::string head = "@LOGDIR = C:\\LOG\r\n@LOGSTYLE = FLAT\r\n@SPLITCFG = C:\\NAV\r\n";
    ok = write_file(root + "/TOOLS/MENUGEN.DAT", "@OUTFILE = C:\\NAV\\MENU.CFG\r\n" + head + entries) && ok;
    ok = write_file(root + "/TOOLS/SPLIT.DAT",
                    "@OUTFILE = C:\\NAV\\SPLIT.CFG\r\n@CFGSTYL = SPLIT\r\n" + head + entries) &&
         ok;
    if (!ok) {
        fprintf(stderr, "scan_texts: cannot write the drive in %s\n", root.c_str());
        return 1;
    }
    return 0;
}
