// Starting programs along PATH, batch files under COMSPEC, and command
// lines handed to the interpreter.
#include <sys/stat.h>

#include "platform/host/host_process.h"
#include "tests/platform/host/platform_support.h"

namespace {

using dos::Error;

// Each test starts in the empty folder "work", with COMSPEC unset and no drive mapped. PATH is
// still the inherited one until a test sets it, which matters wherever a name is meant not to be
// found.
class Processes : public platform_test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        make_folder("work");
        make_folder("bin1");
        make_folder("bin2");
        make_folder("c/TOOLS");
        change_folder(at("work"));
        clear_variable("COMSPEC");
    }

    // A host script that records its arguments, one a line, and ends with
    // `code`.
    void make_script(const std::string& relative, int code, bool executable = true) {
        // The record lies beside the script and is overwritten by each run. Quoting "$@" keeps an
        // argument with spaces on one line, and the exit code then tells the test which script
        // ran.
        const std::string record = at(relative) + ".args";
        make_file(relative, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\nexit " +
                                std::to_string(code) + "\n");
        chmod(at(relative).c_str(), executable ? 0755 : 0644);
    }
    // Gives an empty string when the script has not run, since file_content reads a missing file
    // as empty.
    std::string arguments_of(const std::string& relative) { return file_content(relative + ".args"); }
};

// The first element of the argument array is the program's own name, which a script does not see
// in "$@". So only C:\MENU.CFG is recorded, though the array also holds NAV.
TEST_F(Processes, FindsAPlainHostScriptInAnyCaseAlongAColonPath) {
    make_script("bin2/nav", 3);
    set_variable("PATH", at("bin1") + ":" + at("bin2") + ":/usr/bin:/bin");
    const char* const arguments[] = {"NAV", "C:\\MENU.CFG", nullptr};
    dos::Result<uint8_t> r = dos::host::spawn_program("NAV", arguments);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, 3);
    EXPECT_EQ(arguments_of("bin2/nav"), "C:\\MENU.CFG\n");
}

TEST_F(Processes, SearchOrder) {
    // The current folder comes before PATH.
    make_script("work/Nav.Exe", 11);
    // .COM outranks .EXE within one folder, so the 11 expected below shows that the folder is
    // decided before the extension.
    make_script("bin1/NAV.COM", 12);
    set_variable("PATH", at("bin1"));
    const char* const arguments[] = {"NAV", nullptr};
    EXPECT_EQ(dos::host::spawn_program("NAV", arguments).value, 11);
    // In one place .COM before .EXE before .BAT before the plain name.
    std::remove(at("work/Nav.Exe").c_str());
    make_script("bin1/nav.exe", 13);
    make_script("bin1/NAV", 14);
    // Three candidates now share bin1: NAV.COM (12), nav.exe (13) and NAV (14). The steps below
    // take away the leading one each time, so the result moves from 12 to 13 to 14.
    EXPECT_EQ(dos::host::spawn_program("NAV", arguments).value, 12);
    // A .COM the host cannot run (a real DOS image) is passed over.
    chmod(at("bin1/NAV.COM").c_str(), 0644);
    EXPECT_EQ(dos::host::spawn_program("NAV", arguments).value, 13);
    std::remove(at("bin1/nav.exe").c_str());
    EXPECT_EQ(dos::host::spawn_program("NAV", arguments).value, 14);
    // A name with an extension is taken as it is; one with a folder is
    // looked for there only.
    EXPECT_EQ(dos::host::spawn_program("nav.com", arguments).error, Error::file_not_found);
    // So is an MZ image, executable or not.
    make_file("work/NAV.EXE", std::string("MZ\x90\0\3\0", 6));
    // The image lies in the current folder, ahead of bin1, and has its execute bit set. Only its
    // content can rule it out, and the search then goes on to bin1/NAV, which gives 14.
    chmod(at("work/NAV.EXE").c_str(), 0755);
    EXPECT_EQ(dos::host::spawn_program("NAV", arguments).value, 14);
    std::remove(at("work/NAV.EXE").c_str());
    // No drive is mapped yet, so this also shows that a host path is accepted as a program name,
    // with its last part matched in any case.
    EXPECT_EQ(dos::host::spawn_program((at("bin1") + "/nav").c_str(), arguments).value, 14);
    set_variable("DOSDRIVE_C", at("c"));
    make_script("c/TOOLS/PEEK.EXE", 15);
    // Both the folder's case and the missing .EXE are made good inside the mapped drive.
    EXPECT_EQ(dos::host::spawn_program("C:\\tools\\peek", arguments).value, 15);
    EXPECT_EQ(dos::host::spawn_program("C:\\PEEK", arguments).error, Error::file_not_found);
}

TEST_F(Processes, SemicolonPathWithDosEntries) {
    set_variable("DOSDRIVE_C", at("c"));
    make_script("c/TOOLS/NAV.EXE", 21);
    // The first entry does not exist and must be stepped over rather than end the search. The last
    // is a host path, which may stand in the same list as DOS ones.
    set_variable("PATH", "C:\\NOWHERE;C:\\TOOLS;" + at("bin1"));
    const char* const arguments[] = {"NAV", "x", nullptr};
    dos::Result<uint8_t> r = dos::host::spawn_program("nav", arguments);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, 21);
}

TEST_F(Processes, BatchFileRunsUnderComspec) {
    set_variable("DOSDRIVE_C", at("c"));
    make_file("bin1/NAV.BAT", "@echo off\r\n");
    make_script("c/TOOLS/SHELL.EXE", 5);
    set_variable("PATH", at("bin1"));
    set_variable("COMSPEC", "C:\\TOOLS\\SHELL.EXE");
    const char* const arguments[] = {"NAV", "C:\\MENU.CFG", nullptr};
    dos::Result<uint8_t> r = dos::host::spawn_program("NAV", arguments);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, 5);
    // The interpreter gets /c, the batch file and then the caller's arguments without the leading
    // NAV. The batch file is named by its host path, as bin1 lies outside the only mapped drive.
    EXPECT_EQ(arguments_of("c/TOOLS/SHELL.EXE"), "/c\n" + at("bin1/NAV.BAT") + "\nC:\\MENU.CFG\n");
}

TEST_F(Processes, BatchFileWithoutComspecRunsUnderTheHostShell) {
    const std::string mark = at("ran.txt");
    make_file("work/nav.bat", "echo \"$1\" > '" + mark + "'\nexit 4\n");
    // The empty string stands for leaving COMSPEC unset, as SetUp left it. The second value names
    // an interpreter that cannot be found, because no drive C is mapped, and must lead to the same
    // fallback.
    for (const char* comspec : {"", "C:\\NO\\COMMAND.COM"}) {
        if (*comspec) set_variable("COMSPEC", comspec);
        const char* const arguments[] = {"NAV", "MENU.CFG", nullptr};
        dos::Result<uint8_t> r = dos::host::spawn_program("NAV", arguments);
        ASSERT_TRUE(r.ok()) << comspec;
        EXPECT_EQ(r.value, 4);
        EXPECT_EQ(file_content("ran.txt"), "MENU.CFG\n");
    }
}

TEST_F(Processes, NothingToStart) {
    set_variable("PATH", at("bin1"));
    const char* const arguments[] = {"NAV", nullptr};
    EXPECT_EQ(dos::host::spawn_program("NAV", arguments).error, Error::file_not_found);
    EXPECT_EQ(dos::host::spawn_program("", arguments).error, Error::file_not_found);
    EXPECT_EQ(dos::host::spawn_program(nullptr, arguments).error, Error::file_not_found);
    // The name now exists, so the result must come from the missing execute permission and not
    // from a failed lookup.
    make_file("bin1/NAV");  // not executable
    EXPECT_EQ(dos::host::spawn_program("NAV", arguments).error, Error::file_not_found);
    make_folder("bin1/NAV.EXE");  // a folder
    EXPECT_EQ(dos::host::spawn_program("NAV", arguments).error, Error::file_not_found);
}

TEST_F(Processes, ExitCodes) {
    make_file("work/CODE.EXE", "#!/bin/sh\nexit $1\n");
    chmod(at("work/CODE.EXE").c_str(), 0755);
    // 0 and 255 are the ends of what the uint8_t result can hold.
    for (int code : {0, 1, 7, 254, 255}) {
        const std::string text = std::to_string(code);
        const char* const arguments[] = {"CODE", text.c_str(), nullptr};
        dos::Result<uint8_t> r = dos::host::spawn_program("CODE", arguments);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value, code);
    }
    make_file("work/KILLED.EXE", "#!/bin/sh\nkill -TERM $$\n");
    chmod(at("work/KILLED.EXE").c_str(), 0755);
    const char* const arguments[] = {"KILLED", nullptr};
    // A program ended by a signal reports 128 plus the signal's number, as shells do: SIGTERM is
    // 15, which gives 143.
    EXPECT_EQ(dos::host::spawn_program("KILLED", arguments).value, 128 + 15);
    // A script without "#!" still runs, under the host shell.
    make_file("work/BARE.EXE", "exit 6\n");
    chmod(at("work/BARE.EXE").c_str(), 0755);
    EXPECT_EQ(dos::host::spawn_program("BARE", arguments).value, 6);
    // A binary the host cannot execute is not handed to the shell.
    make_file("work/IMAGE.COM", std::string("\xB4\x4C\xCD\x21\0\0", 6));
    // The execute bit is set so that the refusal comes from the content, unlike the script above,
    // which also lacks "#!" but runs.
    chmod(at("work/IMAGE.COM").c_str(), 0755);
    EXPECT_EQ(dos::host::spawn_program("IMAGE", arguments).error, Error::file_not_found);
}

TEST_F(Processes, CommandLineGoesToComspecAsOneArgument) {
    make_script("bin2/shell", 8);
    set_variable("COMSPEC", at("bin2/shell"));
    dos::Result<uint8_t> r = dos::host::run_command_line("NAV  \"a b\" c");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, 8);
    // The double space and the quotes arrive untouched: the line is neither split nor unquoted on
    // its way to the interpreter.
    EXPECT_EQ(arguments_of("bin2/shell"), "/c\nNAV  \"a b\" c\n");
}

TEST_F(Processes, CommandLineFindsCommandComAlongPath) {
    make_script("bin2/Command.Com", 9);
    set_variable("PATH", at("bin1") + ":" + at("bin2"));
    // With COMSPEC unset, and then with one that names no file, the interpreter is looked for
    // along PATH. bin1 is empty, so the match comes from bin2, in any case.
    for (const char* comspec : {"", "/no/such/shell"}) {
        if (*comspec) set_variable("COMSPEC", comspec);
        dos::Result<uint8_t> r = dos::host::run_command_line("TSR");
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.value, 9);
        EXPECT_EQ(arguments_of("bin2/Command.Com"), "/c\nTSR\n");
    }
    // The current folder comes first.
    make_script("work/COMMAND.COM", 10);
    // COMSPEC still holds the unusable path from the loop's second pass, so the search is made
    // again and "work" now wins over bin2.
    EXPECT_EQ(dos::host::run_command_line("TSR").value, 10);
}

TEST_F(Processes, CommandLineFallsBackToTheHostShell) {
    // bin1 is empty, so no COMMAND.COM turns up and the host shell must take the line. Its
    // redirection and ";" work only if a shell reads them.
    set_variable("PATH", at("bin1"));
    dos::Result<uint8_t> r = dos::host::run_command_line("printf hello > out.txt; exit 9");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value, 9);
    // The relative name lands in "work", so the command ran in the caller's current folder.
    EXPECT_EQ(file_content("work/out.txt"), "hello");
    // A null or empty line gives 0, with no interpreter available to start.
    EXPECT_EQ(dos::host::run_command_line(nullptr).value, 0);
    EXPECT_EQ(dos::host::run_command_line("").value, 0);
}

struct PathListCase {
    const char* value;
    std::vector<std::string> entries;
};

// A ";" makes the whole value a DOS list, so the colon in C:\DOS;/usr/bin splits nothing. Without
// one, ":" separates, except after a drive letter, as in C:\TOOLS, which stays one entry. Empty
// entries are dropped in both forms: /a::/b: gives just /a and /b.
TEST(PathList, SplitsAsDosOrHost) {
    const PathListCase cases[] = {
        {"/usr/bin:/bin", {"/usr/bin", "/bin"}},
        {"C:\\DOS;C:\\TOOLS", {"C:\\DOS", "C:\\TOOLS"}},
        {"C:\\DOS;/usr/bin", {"C:\\DOS", "/usr/bin"}},
        {"C:\\TOOLS", {"C:\\TOOLS"}},
        {"C:", {"C:"}},
        {"Z:\\", {"Z:\\"}},
        {"/a::/b:", {"/a", "/b"}},
        {";C:\\A;;", {"C:\\A"}},
        {"", {}},
        {"bin", {"bin"}},
    };
    for (const PathListCase& c : cases) EXPECT_EQ(dos::host::split_path_list(c.value), c.entries) << c.value;
}

}  // namespace
