// build/tsrgate run as a user runs it: arguments, exit codes, and the exact
// bytes on its standard streams.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/launcher/memory_builder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Literal bytes, written out by hand: Shift-JIS text and CR LF line ends.
const std::string usage_bytes =
    " TSRGATE.EXE Ver 0.10\r\n"
    " usage  :TSRGATE.EXE \"string\" \"cmd\" \r\n"
    " example:TSRGATE.EXE \"KITE.OVL\" \"KITE CRAFT\" \r\n";
// "は ロ ー ド さ れ て い ま す"
const std::string loaded_bytes = "\x82\xCD\x83\x8D\x81\x5B\x83\x68\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\r\n";
// "は 見 つ か り ま せ ん"
const std::string missing_bytes = "\x82\xCD\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\r\n";

struct Outcome {
    int exit_code;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        // A parameterised test's name holds a '/', which must not make a
        // folder within the folder.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/') c = '-';
        dir_ = fs::temp_directory_path() / ("tsrgate-run-" + std::to_string(::getpid()) + "-" + test);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs tsrgate in the test's folder with `args`; the environment is this
    // process's without COMSPEC and TSRGATE_*, plus `extra`. `closed` names a
    // standard descriptor that tsrgate starts without.
    Outcome run(const std::vector<std::string>& args, const std::map<std::string, std::string>& extra = {},
                int closed = -1) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("COMSPEC=", 0) == 0 || v.rfind("TSRGATE_", 0) == 0) continue;
            env.push_back(v);
        }
        for (const auto& [k, v] : extra) env.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::vector<std::string> argv_s{TSRGATE_BINARY};
        argv_s.insert(argv_s.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argv_s) argv.push_back(a.data());
        argv.push_back(nullptr);

        fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        pid_t pid = ::fork();
        if (pid == 0) {
            int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(dir_.c_str()) != 0) ::_exit(126);
            if (o > 2) ::close(o);
            if (e > 2) ::close(e);
            if (closed >= 0) ::close(closed);
            // A run that hangs ends by SIGALRM and fails its test (code -1)
            // instead of holding up the suite.
            ::alarm(180);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
    }

    // An image with KITE.OVL resident, and the variables that point at it.
    std::map<std::string, std::string> kite_image() {
        tsrgate_test::MemoryBuilder memory(0x10000);
        memory.block('M', 0x0008, std::string(16, '\0'));
        memory.program("C:\\KITE\\KITE.OVL");
        memory.program("C:\\TOOLS\\TSRGATE.EXE");
        memory.last_free();
        fs::path image = dir_ / "memory.bin";
        std::ofstream(image, std::ios::binary)
            .write(reinterpret_cast<const char*>(memory.bytes().data()), static_cast<std::streamsize>(memory.bytes().size()));
        return {{"TSRGATE_MEMORY", image.string()}, {"TSRGATE_LOL", "0080:0026"}};
    }

    // A command interpreter that writes the line it was handed after "/c"
    // into the file "mark" beside it.
    std::map<std::string, std::string> recording_comspec() {
        fs::path script = dir_ / "comspec.sh";
        std::ofstream(script) << "#!/bin/sh\n[ \"$1\" = /c ] || exit 9\nprintf '%s' \"$2\" > \"" << mark().string()
                              << "\"\n";
        fs::permissions(script, fs::perms::owner_all);
        return {{"COMSPEC", script.string()}};
    }

    fs::path mark() const { return dir_ / "mark"; }

    fs::path dir_;
};

TEST_F(Program, NoArgumentShowsUsage) {
    Outcome o = run({});
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_EQ(o.err, usage_bytes);
    EXPECT_EQ(o.out, "");
}

struct SearchCase {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    bool command_runs;
};
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

const SearchCase search_cases[] = {
    {"one_argument_found", {"KITE.OVL"}, 1, "KITE.OVL" + loaded_bytes, false},
    {"one_argument_found_shown_upper_cased", {"kite.ovl"}, 1, "KITE.OVL" + loaded_bytes, false},
    {"one_argument_not_found", {"fd.exe"}, 0, "FD.EXE" + missing_bytes, false},
    {"own_name_found", {"tsrgate"}, 1, "TSRGATE" + loaded_bytes, false},
    {"command_not_run_when_found", {"KITE.OVL", "KITE", "CRAFT"}, 0, "KITE.OVL" + loaded_bytes, false},
    {"command_run_when_not_found", {"NOSUCH", "KITE", "CRAFT"}, 0, "NOSUCH" + missing_bytes, true},
    {"quoted_command_run_when_not_found", {"NOSUCH", "KITE CRAFT"}, 0, "NOSUCH" + missing_bytes, true},
};

class ProgramSearch : public Program, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(ProgramSearch, ExitCodeMessageAndCommand) {
    const SearchCase& c = GetParam();
    std::map<std::string, std::string> env = kite_image();
    env.merge(recording_comspec());
    Outcome o = run(c.args, env);
    EXPECT_EQ(o.exit_code, c.exit_code);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, "");
    if (c.command_runs) {
        ASSERT_TRUE(fs::exists(mark()));
        EXPECT_EQ(slurp(mark()), "KITE CRAFT ");
    } else {
        EXPECT_FALSE(fs::exists(mark()));
    }
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramSearch, ::testing::ValuesIn(search_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without COMSPEC and with no COMMAND.COM about, the host shell runs it.
TEST_F(Program, CommandRunsUnderHostShellWithoutComspec) {
    std::map<std::string, std::string> env = kite_image();
    Outcome o = run({"NOSUCH", "echo", "ran", ">", mark().string()}, env);
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_EQ(slurp(mark()), "ran\n");
}

// A standard stream closed at start is open, on the null device, for the
// whole run, so the command finds all three open, as a DOS program always
// finds its standard handles.
TEST_F(Program, ClosedStandardStreamIsOpenForTheCommand) {
    std::map<std::string, std::string> env = kite_image();
    fs::path script = dir_ / "comspec.sh";
    std::ofstream(script) << "#!/bin/sh\nopen=\nfor f in 0 1 2; do [ -e /proc/$$/fd/$f ] && open=$open$f; done\n"
                             "printf '%s' \"$open\" > \""
                          << mark().string() << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
    env["COMSPEC"] = script.string();
    for (int closed = 0; closed <= 2; ++closed) {
        SCOPED_TRACE("descriptor " + std::to_string(closed) + " closed");
        fs::remove(mark());
        Outcome o = run({"NOSUCH", "KITE", "CRAFT"}, env, closed);
        EXPECT_EQ(o.exit_code, 0);
        EXPECT_EQ(slurp(mark()), "012");
        EXPECT_EQ(o.out, closed == 1 ? "" : "NOSUCH" + missing_bytes);
        EXPECT_EQ(o.err, "");
    }
}

TEST_F(Program, CommandsFailureDoesNotChangeExitCode) {
    std::map<std::string, std::string> env = kite_image();
    Outcome o = run({"NOSUCH", "exit 7"}, env);
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_EQ(o.out, "NOSUCH" + missing_bytes);
}

TEST_F(Program, CommandOver129CharactersRefused) {
    std::map<std::string, std::string> env = kite_image();
    env.merge(recording_comspec());
    Outcome fits = run({"NOSUCH", std::string(128, 'a')}, env);
    EXPECT_EQ(fits.exit_code, 0);
    EXPECT_EQ(slurp(mark()), std::string(128, 'a') + " ");
    fs::remove(mark());

    Outcome o = run({"NOSUCH", std::string(129, 'a')}, env);
    EXPECT_EQ(o.exit_code, 2);
    EXPECT_EQ(o.out, "NOSUCH" + missing_bytes);
    EXPECT_EQ(o.err, "TSRGATE: the command is longer than 129 characters and was not run\r\n");
    EXPECT_FALSE(fs::exists(mark()));

    // When the program is found, the command is not looked at at all.
    Outcome found = run({"KITE", std::string(200, 'a')}, env);
    EXPECT_EQ(found.exit_code, 0);
    EXPECT_EQ(found.err, "");
}

struct ImageErrorCase {
    const char* name;
    int image_bytes;  // -1: no file, -2: a folder, -3: a FIFO
    const char* address;  // nullptr: TSRGATE_LOL unset
    int exit_code;
};
void PrintTo(const ImageErrorCase& c, std::ostream* os) { *os << c.name; }

const ImageErrorCase image_error_cases[] = {
    {"missing_image", -1, "0080:0026", 3},
    {"image_is_a_folder", -2, "0080:0026", 3},
    {"image_is_a_fifo", -3, "0080:0026", 3},
    {"image_shorter_than_the_list_of_lists", 0x0824, "0080:0026", 4},
    {"empty_image", 0, "0080:0026", 4},
    {"list_of_lists_far_beyond_the_image", 0x1000, "FFFF:FFFF", 4},
    {"address_malformed", 0x1000, "0080h:0026h", 5},
    {"address_unset", 0x1000, nullptr, 5},
};

class ProgramImageError : public Program, public ::testing::WithParamInterface<ImageErrorCase> {};

TEST_P(ProgramImageError, ClearErrorAndDistinctExitCode) {
    const ImageErrorCase& c = GetParam();
    fs::path image = dir_ / "memory.bin";
    if (c.image_bytes == -2) fs::create_directories(image);
    if (c.image_bytes == -3) {
        ASSERT_EQ(::mkfifo(image.c_str(), 0600), 0);
    }
    if (c.image_bytes >= 0) std::ofstream(image, std::ios::binary) << std::string(static_cast<size_t>(c.image_bytes), '\0');
    std::map<std::string, std::string> env{{"TSRGATE_MEMORY", image.string()}};
    if (c.address) env["TSRGATE_LOL"] = c.address;
    env.merge(recording_comspec());
    for (const std::vector<std::string>& args : {std::vector<std::string>{"KITE"}, {"KITE", "KITE", "CRAFT"}}) {
        Outcome o = run(args, env);
        EXPECT_EQ(o.exit_code, c.exit_code);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err.rfind("TSRGATE: ", 0), 0u) << o.err;
        ASSERT_GE(o.err.size(), 2u);
        EXPECT_EQ(o.err.substr(o.err.size() - 2), "\r\n");
        EXPECT_FALSE(fs::exists(mark()));
    }
}

INSTANTIATE_TEST_SUITE_P(Program, ProgramImageError, ::testing::ValuesIn(image_error_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without an image, the running processes are the chain: a program with a
// path of its own is found while it runs and not after it has ended.
TEST_F(Program, LiveProcessFoundWhileItRuns) {
    // Only the first 66 characters of a path are compared, so the probe
    // lives in a short folder of its own.
    std::string name = "probe" + std::to_string(::getpid()) + "x" + std::to_string(std::rand() % 100000);
    fs::path probe_dir = fs::temp_directory_path() / ("tsrgate-" + std::to_string(::getpid()));
    if ((probe_dir / name).string().size() > 66u) GTEST_SKIP() << "the temporary folder's path is too long: " << probe_dir;
    fs::create_directories(probe_dir);
    struct Cleanup {
        fs::path dir;
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup{probe_dir};
    fs::path copy = probe_dir / name;
    ASSERT_LE(copy.string().size(), 66u);
    fs::copy_file("/bin/sleep", copy);
    fs::permissions(copy, fs::perms::owner_all);

    pid_t child = ::fork();
    if (child == 0) {
        ::execl(copy.c_str(), copy.c_str(), "600", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    // Until the child has replaced itself with the copy, /proc shows this
    // test's own executable for it.
    fs::path exe = fs::path("/proc") / std::to_string(child) / "exe";
    std::error_code ec;
    while (fs::read_symlink(exe, ec) != copy) {
        int status;
        ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the probe ended early";
        ::usleep(1000);
    }

    std::string shown = name;
    for (char& c : shown)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    Outcome running = run({name});
    EXPECT_EQ(running.exit_code, 1);
    EXPECT_EQ(running.out, shown + loaded_bytes);

    ::kill(child, SIGKILL);
    int status;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    Outcome ended = run({name});
    EXPECT_EQ(ended.exit_code, 0);
    EXPECT_EQ(ended.out, shown + missing_bytes);
}

TEST_F(Program, LiveOwnNameAlwaysFound) {
    Outcome o = run({"tsrgate"});
    EXPECT_EQ(o.exit_code, 1);
    EXPECT_EQ(o.out, "TSRGATE" + loaded_bytes);
}

}  // namespace
