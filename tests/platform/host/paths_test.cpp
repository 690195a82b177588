// DOS paths onto host folders: drives, case, separators, the current drive.
#include <unistd.h>

#include "platform/host/host_paths.h"
#include "tests/platform/host/platform_support.h"

namespace {

using dos::Error;
using dos::host::host_to_dos_path;
using dos::host::map_dos_path;

class PathMapping : public platform_test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        make_folder("d/Tools");
        make_folder("d/SUB");
        make_folder("out");
        make_file("d/Tools/Menugen.exe");
        make_file("d/SUB/file.txt");
        make_file("d/SUB/ABC");
        make_file("d/SUB/Abc");
        make_file("d/SUB/abc");
        make_folder("d/\x95\x5C");  // a Shift-JIS name whose trail byte is '\'
        make_file("d/\x95\x5C/A.TXT");
        make_folder("d/long-folder");
        make_file("d/long-folder/file.txt");
        drive_ = at("d");
        set_variable("DOSDRIVE_C", drive_);
    }
    std::string drive_;
};

struct MapCase {
    const char* cwd;       // relative to the scratch folder
    const char* dos;       // the DOS path; "@" stands for the scratch folder's host path
    const char* host;      // expected, relative to the scratch folder ("" when an error is expected)
    bool exists;
    Error error;
};

const MapCase map_cases[] = {
    {"d/SUB", "file.txt", "d/SUB/file.txt", true, Error::none},
    {"d/SUB", "FILE.TXT", "d/SUB/file.txt", true, Error::none},
    {"d/SUB", ".\\File.Txt", "d/SUB/file.txt", true, Error::none},
    // One trailing dot is dropped; any other dot past the first is no name
    // DOS can hold: "file not found" at the end, "path not found" on the way.
    {"d/SUB", "ABC.", "d/SUB/ABC", true, Error::none},
    {"d/SUB", "C:\\SUB.\\FILE.TXT", "d/SUB/file.txt", true, Error::none},
    {"d/SUB", "FILE.TXT.", "", false, Error::file_not_found},
    {"d/SUB", "ABC..", "", false, Error::file_not_found},
    {"d/SUB", "ABC...", "", false, Error::file_not_found},
    {"d/SUB", ".ABC", "", false, Error::file_not_found},
    {"d/SUB", "FILE.T.XT", "", false, Error::file_not_found},
    {"d/SUB", "C:\\SUB..\\FILE.TXT", "", false, Error::path_not_found},
    {"d/SUB", "C:\\SUB\\ABC..\\", "", false, Error::path_not_found},
    {"d/SUB", "C:\\...\\X", "", false, Error::path_not_found},
    {"d/SUB", "\\TOOLS\\MENUGEN.EXE", "d/Tools/Menugen.exe", true, Error::none},
    {"d/SUB", "C:\\tools/menugen.EXE", "d/Tools/Menugen.exe", true, Error::none},
    {"d/SUB", "c:/TOOLS//MENUGEN.EXE", "d/Tools/Menugen.exe", true, Error::none},
    {"d/SUB", "..\\Tools\\Menugen.exe", "d/Tools/Menugen.exe", true, Error::none},
    {"d/SUB", "C:FILE.TXT", "d/SUB/file.txt", true, Error::none},
    {"out", "C:SUB\\FILE.TXT", "d/SUB/file.txt", true, Error::none},
    {"out", "C:FILE.TXT", "d/FILE.TXT", false, Error::none},
    {"d/SUB", "C:\\SUB\\NOPE.TXT", "d/SUB/NOPE.TXT", false, Error::none},
    {"d/SUB", "C:\\NOPE\\X.TXT", "", false, Error::path_not_found},
    {"d/SUB", "C:\\SUB\\FILE.TXT\\", "", false, Error::path_not_found},
    {"d/SUB", "C:\\..\\d", "", false, Error::path_not_found},
    {"d/SUB", "..\\..\\out", "", false, Error::path_not_found},
    {"d/SUB", "Q:\\X.TXT", "", false, Error::invalid_drive},
    {"d/SUB", "1:\\X.TXT", "", false, Error::invalid_drive},
    {"d/SUB", "", "", false, Error::file_not_found},
    {"d/SUB", "C:", "d/SUB", true, Error::none},  // the current folder of C:
    {"out", "C:", "d", true, Error::none},
    {"d/SUB", "\\", "d", true, Error::none},
    {"d/SUB", "C:\\SUB\\..", "d", true, Error::none},
    // Exact spelling first, else the first in byte order of ABC, Abc, abc.
    {"d/SUB", "abc", "d/SUB/abc", true, Error::none},
    {"d/SUB", "Abc", "d/SUB/Abc", true, Error::none},
    {"d/SUB", "aBC", "d/SUB/ABC", true, Error::none},
    {"d/SUB", "C:\\\x95\x5C\\a.txt", "d/\x95\x5C/A.TXT", true, Error::none},
    // Past 8.3: a host name as written, else the name DOS cuts it to, which
    // a new file gets.
    {"d/SUB", "C:\\long-folder\\file.txt", "d/long-folder/file.txt", true, Error::none},
    {"d/SUB", "FILE.TXTX", "d/SUB/file.txt", true, Error::none},
    {"d/SUB", "C:\\SUB\\NewFile12.Text", "d/SUB/NewFile1.Tex", false, Error::none},
    {"d/SUB", "C:\\long-folder-2\\file.txt", "", false, Error::path_not_found},
    // '/' separates as '\' does: a leading one is the current drive's root.
    {"d/SUB", "/TOOLS/MENUGEN.EXE", "d/Tools/Menugen.exe", true, Error::none},
    {"d/SUB", "/sub/../X.CFG", "d/X.CFG", false, Error::none},
    {"d/SUB", "/", "d", true, Error::none},
    // A host path is a DOS path like any other: it names nothing outside
    // the drives, and ".." stops at a drive's root.
    {"d/SUB", "@/d/Tools/MENUGEN.EXE", "", false, Error::path_not_found},
    {"d/SUB", "..\\..\\..\\X.CFG", "", false, Error::path_not_found},
    {"d/SUB", "C:/../X.CFG", "", false, Error::path_not_found},
    // Outside every drive there is no current drive for a path without one.
    {"out", "@\\d\\SUB\\FILE.TXT", "", false, Error::invalid_drive},
    {"out", "@/d/Tools/MENUGEN.EXE", "", false, Error::invalid_drive},
    {"out", "..\\d\\sub\\file.txt", "", false, Error::invalid_drive},
    {"out", "/X.CFG", "", false, Error::invalid_drive},
    {"out", "X.CFG", "", false, Error::invalid_drive},
};

TEST_F(PathMapping, EveryCase) {
    for (const MapCase& c : map_cases) {
        change_folder(at(c.cwd));
        std::string dos = c.dos;
        if (!dos.empty() && dos[0] == '@') {
            std::string host_root = root();
            if (dos[1] == '\\') {
                for (char& ch : host_root) {
                    if (ch == '/') ch = '\\';
                }
            }
            dos = host_root + dos.substr(1);
        }
        dos::host::MappedPath mapped = map_dos_path(dos);
        EXPECT_EQ(mapped.error, c.error) << c.dos << " from " << c.cwd;
        if (c.error == Error::none) {
            EXPECT_EQ(mapped.host, at(c.host)) << c.dos << " from " << c.cwd;
            EXPECT_EQ(mapped.exists, c.exists) << c.dos << " from " << c.cwd;
        }
    }
}

TEST_F(PathMapping, UnmappedOrMissingDriveFolderIsNoDrive) {
    change_folder(at("out"));
    set_variable("DOSDRIVE_D", at("no-such-folder"));
    EXPECT_EQ(map_dos_path("D:\\X").error, Error::path_not_found);
    set_variable("DOSDRIVE_D", "");
    EXPECT_EQ(map_dos_path("D:\\X").error, Error::invalid_drive);
}

TEST_F(PathMapping, CurrentDriveIsTheLongestMatchingRoot) {
    set_variable("DOSDRIVE_D", at("d/Tools"));
    change_folder(at("d/Tools"));
    EXPECT_EQ(dos::host::current_drive(), 'D');
    change_folder(at("d/SUB"));
    EXPECT_EQ(dos::host::current_drive(), 'C');
    change_folder(at("out"));
    EXPECT_EQ(dos::host::current_drive(), 0);
}

TEST_F(PathMapping, HostPathsInDosForm) {
    EXPECT_EQ(host_to_dos_path(at("d/Tools/Menugen.exe")), "C:\\Tools\\Menugen.exe");
    EXPECT_EQ(host_to_dos_path(at("d")), "C:\\");
    EXPECT_EQ(host_to_dos_path(at("d/./SUB/../Tools")), "C:\\Tools");
    EXPECT_EQ(host_to_dos_path(at("out/x")), at("out/x"));
    EXPECT_EQ(host_to_dos_path(at("dd/x")), at("dd/x"));  // not inside "d"
    set_variable("DOSDRIVE_D", at("d/Tools"));
    EXPECT_EQ(host_to_dos_path(at("d/Tools/Menugen.exe")), "D:\\Menugen.exe");
    // A drive reached through a link: the link's own spelling matches, and
    // a folder that leads into a drive physically is seen through too.
    ASSERT_EQ(symlink(at("d").c_str(), at("link").c_str()), 0);
    set_variable("DOSDRIVE_E", at("link"));
    EXPECT_EQ(host_to_dos_path(at("link/SUB/file.txt")), "E:\\SUB\\file.txt");
    clear_variable("DOSDRIVE_E");
    EXPECT_EQ(host_to_dos_path(at("link/SUB/file.txt")), "C:\\SUB\\file.txt");
    change_folder(at("d/SUB"));
    EXPECT_EQ(host_to_dos_path("file.txt"), "C:\\SUB\\file.txt");
}

TEST_F(PathMapping, TidyHostPath) {
    EXPECT_EQ(dos::host::tidy_host_path("/a//b/./c/../d/"), "/a/b/d");
    EXPECT_EQ(dos::host::tidy_host_path("/../.."), "/");
    change_folder(at("out"));
    EXPECT_EQ(dos::host::tidy_host_path("x/../y"), at("out/y"));
}

}  // namespace
