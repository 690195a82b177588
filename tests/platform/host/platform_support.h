// Shared fixture of the host backend tests: a scratch folder, the current
// folder and the environment put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/hints.h"

namespace platform_test {

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The scratch folder, as a physical path.
    const std::string& root() const { return root_; }
    std::string at(const std::string& relative) const { return root_ + "/" + relative; }

    void make_folder(const std::string& relative) const;
    void make_file(const std::string& relative, const std::string& content = "") const;
    std::string file_content(const std::string& relative) const;
    void change_folder(const std::string& host) const;
    static void set_variable(const char* name, const std::string& value);
    static void clear_variable(const char* name);
    static void set_zone(const char* zone);

private:
    std::string root_;
    std::string saved_folder_;
    std::vector<std::pair<std::string, std::string>> saved_;  // name, value ("\0" = unset)
};

// The names a search finds, in the order it gives them.
std::vector<std::string> search(const char* pattern, uint16_t attributes, dos::Error* first_error = nullptr,
                                dos::FindFields fields = dos::FindFields::all);

}  // namespace platform_test
