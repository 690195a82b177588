// A pad folder or global log folder that cannot be listed is no empty
// folder: the run ends with "can't read" and exit code 3, as it does on DOS
// when a search fails for any reason but its normal end. Two honest faults:
// a folder of mode 000 with the run denied the root's power to read it
// anyway, and a folder whose every listing call fails with EIO.
#include <gtest/gtest.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/builder/builder_support.h"

namespace {

using support::Drive;

enum class Fault {
    mode_000,        // the folder has mode 000 and the run may not override it
    listing_fails,   // every getdents64 of the run fails with EIO
};

// Root reads any folder; without these two capabilities it is held to the
// mode bits like any user. They go from this process's own sets and from
// its bounding set, so that the program exec'd after it does not get them
// back.
bool drop_file_powers() {
    if (geteuid() != 0) return true;
    if (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
        prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0)
        return false;
    struct __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    struct __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, sets) != 0) return false;
    const uint32_t powers = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    sets[0].effective &= ~powers;
    sets[0].permitted &= ~powers;
    sets[0].inheritable &= ~powers;
    return syscall(SYS_capset, &header, sets) == 0;
}

// A seccomp filter that lets every call through but getdents64, which
// fails with EIO. It holds across exec.
bool fail_listings() {
#if defined(__x86_64__)
    constexpr uint32_t arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr uint32_t arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getdents64, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// What sets the fault up in the process that is to meet it.
using Setup = bool (*)();
Setup setup_of(Fault fault) { return fault == Fault::mode_000 ? drop_file_powers : fail_listings; }

// Whether a process under `fault` finds `folder` unlistable, tried in a
// child: a run under the fault can only be judged when it is.
bool fault_holds(Fault fault, const std::string& folder) {
    pid_t pid = fork();
    if (pid == 0) {
        if (!setup_of(fault)()) _exit(2);
        DIR* dir = opendir(folder.c_str());
        if (dir == nullptr) _exit(0);
        errno = 0;
        while (readdir(dir) != nullptr) {
        }
        _exit(errno != 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const char* const message_log =
    "GO FABC\r\n\x81\x83\x82\x60\x82\x61\x82\x62\x81\x84    FABC\r\n"
    "\x94\xd4\x8d\x86\r\n   1    0  room one\r\n\x81\x84\r\n";

struct FolderCase {
    const char* name;
    const char* folder;  // drive-relative: the folder that cannot be listed
    const char* keywords;
    std::vector<std::string> args;
    const char* message;  // the last line on standard error
};

const FolderCase folder_cases[] = {
    // The split log style keeps a forum's pad files in a folder of its own.
    {"pad folder of a full build", "LOG/FABC",
     "@OUTFILE = C:\\NAV\\MENU.CFG\n@LOGDIR = C:\\LOG\n@FORUM = A,FABC\n", {},
     "can't read C:\\LOG\\FABC\\FABC??.!!\r\n"},
    {"pad folder of a single-forum rebuild", "LOG/FABC",
     "@OUTFILE = C:\\NAV\\MENU.CFG\n@LOGDIR = C:\\LOG\n@SPLITCFG = C:\\NAV\n@FORUM = A,FABC\n", {"/FFABC"},
     "can't read C:\\LOG\\FABC\\FABC??.!!\r\n"},
    {"global log folder", "GLOG",
     "@GLOGCFG0 = C:\\NAV\\GLOG0.CFG\n@GLOGDIR0 = C:\\GLOG\n@GLOGPTN0 = *.*\n", {"/GLOG0"},
     "can't read C:\\GLOG\\*.*!!\r\n"},
};

void PrintTo(Fault fault, std::ostream* os) { *os << (fault == Fault::mode_000 ? "mode 000" : "listing fails"); }

class UnlistableFolder : public ::testing::TestWithParam<Fault> {};

TEST_P(UnlistableFolder, EndsTheRunWithCantRead) {
    const Fault fault = GetParam();
    const auto& env = support::clean_environment();
    for (const FolderCase& c : folder_cases) {
        SCOPED_TRACE(c.name);
        Drive d;
        d.write("TOOLS/MENUGEN.DAT", c.keywords);
        d.write("LOG/FABC_", message_log);
        d.write("LOG/FABC#", "\x94\xd4\x8d\x86\r\n\x81\x84\r\n");
        d.write("LOG/FABC/FABC_1", "pad");
        d.write("GLOG/A.LOG", "log");
        d.write("NAV/.keep", "");
        const std::string menugen = d.install_menugen();
        const std::string folder = d.root() + "/" + c.folder;

        // Listable, the same run is a sound one.
        support::RunResult sound = support::run(menugen, c.args, d.root(), env);
        EXPECT_EQ(sound.code, 0) << sound.err;
        EXPECT_EQ(sound.err.find("can't read"), std::string::npos) << sound.err;

        if (fault == Fault::mode_000) {
            ASSERT_EQ(chmod(folder.c_str(), 0), 0);
        }
        if (!fault_holds(fault, folder)) {
            chmod(folder.c_str(), 0755);
            GTEST_SKIP() << "this process cannot make a folder unlistable for the run";
        }
        support::RunResult r = support::run(menugen, c.args, d.root(), env, "", -1, setup_of(fault));
        chmod(folder.c_str(), 0755);
        EXPECT_EQ(r.code, 3);
        const std::string message = c.message;
        EXPECT_TRUE(r.err.size() >= message.size() && r.err.compare(r.err.size() - message.size(), message.size(),
                                                                    message) == 0)
            << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Folder, UnlistableFolder, ::testing::Values(Fault::mode_000, Fault::listing_fails),
                         [](const auto& info) {
                             return std::string(info.param == Fault::mode_000 ? "Mode000" : "ListingFails");
                         });

}  // namespace
