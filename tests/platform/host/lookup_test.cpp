// The services try a path as it is spelled before they map it component by
// component; both routes must reach the same entry, whatever the case of
// the names on the disk and whatever the run itself has created.
#include <unistd.h>

#include <filesystem>

#include "platform/host/host_paths.h"
#include "tests/platform/host/platform_support.h"

namespace {

using dos::Access;
using dos::Error;

class Lookup : public platform_test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        make_folder("c/LOG/DIR");
        make_file("c/LOG/ABC", "upper");
        make_file("c/LOG/Abc", "mixed");
        make_file("c/LOG/abc", "lower");
        make_file("c/LOG/Only.Txt", "only");
        make_folder("c/log");  // a second folder that differs only in case
        make_file("c/log/abc", "second folder");
        ASSERT_EQ(symlink("Only.Txt", at("c/LOG/LINK.TXT").c_str()), 0);
        ASSERT_EQ(symlink("nowhere", at("c/LOG/GONE.TXT").c_str()), 0);
        set_variable("DOSDRIVE_C", at("c"));
        change_folder(at("c"));
    }

    // Creates `path` with `content` through the DOS services.
    static void create(const char* path, const std::string& content = "") {
        dos::Result<dos::Handle> out = dos::create_file(path);
        ASSERT_TRUE(out.ok()) << path;
        const uint16_t count = static_cast<uint16_t>(content.size());
        dos::Result<uint16_t> written = dos::write_file(out.value, content.data(), count);
        EXPECT_TRUE(written.ok() && written.value == count) << path;
        ASSERT_TRUE(dos::close_file(out.value).ok()) << path;
    }

    // The content of what `path` opens, or "" when it does not open.
    std::string opened(const char* path, Error* error = nullptr) {
        dos::Result<dos::Handle> in = dos::open_file(path, Access::read);
        if (error) *error = in.error;
        if (!in.ok()) return "";
        char buffer[64];
        dos::Result<uint16_t> got = dos::read_file(in.value, buffer, sizeof buffer);
        EXPECT_TRUE(dos::close_file(in.value).ok());
        return got.ok() ? std::string(buffer, got.value) : "";
    }
};

struct LookupCase {
    const char* cwd;
    const char* path;
    const char* content;  // of the file it finds
    Error error;
};

TEST_F(Lookup, AsSpelledOrMappedTheSameFile) {
    const LookupCase cases[] = {
        // The exact spelling among names that differ in case.
        {"c", "C:\\LOG\\Abc", "mixed", Error::none},
        {"c", "C:\\LOG\\abc", "lower", Error::none},
        {"c", "C:\\log\\abc", "second folder", Error::none},
        // Another case: the first of the names in byte order, folders too.
        {"c", "C:\\LOG\\aBC", "upper", Error::none},
        {"c", "C:\\Log\\abc", "lower", Error::none},
        {"c", "C:\\LOG\\ONLY.TXT", "only", Error::none},
        {"c", "c:\\log\\ONLY.TXT", "", Error::file_not_found},  // "log" as spelled
        {"c", "C:\\LOG\\Abc.", "mixed", Error::none},
        {"c", "C:\\LOG.\\Abc", "mixed", Error::none},
        {"c", "C:\\LOG\\Only.Txt.", "", Error::file_not_found},
        {"c", "C:\\LOG\\Abc..", "", Error::file_not_found},
        {"c", "C:\\LOG..\\Abc", "", Error::path_not_found},
        {"c", "C:/LOG/Abc", "mixed", Error::none},
        {"c/LOG", "Abc", "mixed", Error::none},
        {"c/LOG", ".\\Abc", "mixed", Error::none},
        {"c/LOG", "..\\LOG\\Abc", "mixed", Error::none},
        {"c/LOG", "\\LOG\\Abc", "mixed", Error::none},
        {"c/LOG/DIR", "C:..\\Abc", "mixed", Error::none},
        {"c", "C:\\LOG\\LINK.TXT", "only", Error::none},
        {"c", "C:\\LOG\\GONE.TXT", "", Error::file_not_found},
        {"c", "C:\\LOG\\NOPE", "", Error::file_not_found},
        {"c", "C:\\NOPE\\Abc", "", Error::path_not_found},
        {"c", "C:\\LOG\\Abc\\", "", Error::path_not_found},
        {"c", "C:\\LOG\\Abc\\X", "", Error::path_not_found},
        {"c", "C:\\LOG", "", Error::access_denied},
        {"c", "C:\\LOG\\", "", Error::access_denied},
        {"c", "C:\\LOG\\DIR\\..", "", Error::access_denied},
    };
    for (const LookupCase& c : cases) {
        change_folder(at(c.cwd));
        Error error = Error::none;
        EXPECT_EQ(opened(c.path, &error), c.content) << c.path << " from " << c.cwd;
        EXPECT_EQ(error, c.error) << c.path << " from " << c.cwd;
        dos::host::MappedPath mapped = dos::host::map_by_components(c.path);
        if (c.error == Error::none) {
            // The component-by-component mapping names the same file.
            ASSERT_TRUE(mapped.exists) << c.path;
            std::string through_mapping = file_content(mapped.host.substr(root().size() + 1));
            EXPECT_EQ(through_mapping, c.content) << c.path;
            dos::Result<uint16_t> attributes = dos::get_file_attributes(c.path);
            EXPECT_TRUE(attributes.ok()) << c.path;
            EXPECT_EQ(attributes.value, 0x20) << c.path;
        }
    }
}

// The mapping's short ways (the path looked at as spelled, a missing last
// name looked for in one listing of its folder) end where the mapping
// component by component ends, for every kind of path.
TEST_F(Lookup, MappingByEveryWayTheSame) {
    make_file("c/LOG/DIR/LONGNAME", "long");
    make_file("c/LOG/DIR/longname.txt", "long text");
    ASSERT_EQ(symlink("DIR", at("c/LOG/TODIR").c_str()), 0);
    const char* const paths[] = {
        "C:\\LOG\\Abc", "C:\\LOG\\aBC", "C:\\log\\abc", "C:\\Log\\abc", "C:\\LOG\\only.txt", "C:\\LOG\\ONLY.TXT",
        "C:\\LOG\\Only.Txt\\.", "C:\\LOG\\DIR\\.", "C:\\LOG\\.\\Abc", "C:\\LOG\\DIR\\..\\Abc", "C:\\LOG\\NEW.TXT",
        "C:\\LOG\\new.txt", "C:\\LOG\\DIR\\", "C:\\Log\\Dir\\", "C:\\LOG\\Abc\\", "C:\\LOG\\Abc\\X", "C:\\NOPE\\X",
        "C:\\LOG\\DIR\\LONGNAME.TXTX", "C:\\LOG\\DIR\\longname1", "C:\\LOG\\DIR\\LONGNAME1.TXT", "C:\\LOG\\LINK.TXT",
        "C:\\LOG\\GONE.TXT", "C:\\LOG\\TODIR\\", "C:\\LOG\\TODIR\\LONGNAME", "C:\\LOG\\NUL", "C:\\LOG\\NUL\\X",
        "C:\\LOG\\A..", "C:\\LOG\\.X", "C:\\", "C:", "C:\\LOG\\ABC.", "LOG\\Abc", "\\LOG\\abc", "X:\\LOG",
    };
    for (const char* path : paths) {
        const dos::host::MappedPath shortest = dos::host::map_dos_path(path);
        const dos::host::MappedPath stepwise = dos::host::map_by_components(path);
        EXPECT_EQ(shortest.error, stepwise.error) << path;
        EXPECT_EQ(shortest.host, stepwise.host) << path;
        EXPECT_EQ(shortest.exists, stepwise.exists) << path;
        EXPECT_EQ(shortest.device, stepwise.device) << path;
        EXPECT_EQ(shortest.invalid_name, stepwise.invalid_name) << path;
    }
}

TEST_F(Lookup, FoldersAsSpelledOrMapped) {
    EXPECT_EQ(dos::get_file_attributes("C:\\LOG\\DIR\\").value, 0x10);
    EXPECT_EQ(dos::get_file_attributes("C:\\Log\\dir\\").value, 0x10);
    EXPECT_EQ(dos::get_file_attributes("C:\\log\\dir\\").error, Error::file_not_found);
    EXPECT_EQ(dos::get_file_attributes("C:\\log\\abc\\").error, Error::file_not_found);
    EXPECT_EQ(platform_test::search("C:\\log\\*.*", 0), (std::vector<std::string>{"ABC"}));
    EXPECT_EQ(platform_test::search("C:\\Log\\ONLY.*", 0), (std::vector<std::string>{"ONLY.TXT"}));
    EXPECT_EQ(platform_test::search("C:\\Log\\DIR\\*.*", 0x10), (std::vector<std::string>{".", ".."}));
}

TEST_F(Lookup, ANameCreatedDuringTheRun) {
    create("C:\\LOG\\NEW.TXT", "first");
    EXPECT_EQ(opened("C:\\LOG\\NEW.TXT"), "first");
    EXPECT_EQ(opened("C:\\Log\\new.txt"), "first");
    EXPECT_EQ(opened("c:\\log\\new.txt"), "");  // "log" as spelled is the other folder
    EXPECT_TRUE(dos::get_file_attributes("C:\\Log\\New.Txt").ok());
    EXPECT_EQ(platform_test::search("C:\\LOG\\NEW.*", 0), (std::vector<std::string>{"NEW.TXT"}));

    // Created again in another case: the same file, emptied, no second name.
    create("C:\\Log\\new.txt", "again");
    EXPECT_EQ(file_content("c/LOG/NEW.TXT"), "again");
    EXPECT_FALSE(std::filesystem::exists(at("c/LOG/new.txt")));

    // As spelled, the folder that matches exactly takes it.
    create("C:\\log\\NEW.TXT");
    EXPECT_TRUE(std::filesystem::exists(at("c/log/NEW.TXT")));
    EXPECT_EQ(file_content("c/LOG/NEW.TXT"), "again");

    // An existing name in another case is reused, the exact one emptied.
    create("C:\\LOG\\ONLY.TXT");
    EXPECT_EQ(file_content("c/LOG/Only.Txt"), "");
    EXPECT_FALSE(std::filesystem::exists(at("c/LOG/ONLY.TXT")));
    create("C:\\LOG\\Abc");
    EXPECT_EQ(file_content("c/LOG/Abc"), "");
    EXPECT_EQ(file_content("c/LOG/ABC"), "upper");
    EXPECT_EQ(dos::create_file("C:\\LOG\\DIR").error, Error::access_denied);
}

TEST_F(Lookup, TheDriveFolderFollowsItsVariable) {
    make_folder("c2/c");
    make_file("c/DATA.TXT", "c");
    make_file("c2/DATA.TXT", "c2");
    EXPECT_EQ(opened("C:\\DATA.TXT"), "c");
    set_variable("DOSDRIVE_C", at("c2"));
    EXPECT_EQ(opened("C:\\DATA.TXT"), "c2");
    // A folder that is missing at first counts once it is there.
    set_variable("DOSDRIVE_D", at("later"));
    EXPECT_EQ(dos::open_file("D:\\DATA.TXT", Access::read).error, Error::path_not_found);
    make_folder("later");
    make_file("later/DATA.TXT", "later");
    EXPECT_EQ(opened("D:\\DATA.TXT"), "later");
    // A relative value names a folder below the current one.
    change_folder(root());
    set_variable("DOSDRIVE_C", "c");
    EXPECT_EQ(opened("C:\\DATA.TXT"), "c");
    change_folder(at("c2"));
    make_file("c2/c/DATA.TXT", "c2/c");
    EXPECT_EQ(opened("C:\\DATA.TXT"), "c2/c");
}

}  // namespace
