// Lays out small real-mode memory images for the chain tests: control
// blocks, PSPs and environments placed one after another as DOS places
// them, plus the odd pieces (damaged headers, stray PSPs) the tests need.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/memory/memory_host.h"

namespace tsrgate_test {

class MemoryBuilder {
public:
    static constexpr dos::FarPointer list_of_lists{0x0026, 0x0080};
    static constexpr uint16_t first_segment = 0x0100;

    // `bytes` of zeroed memory; the word before the list of lists names
    // first_segment, where the chain begins.
    explicit MemoryBuilder(size_t bytes = 0x40000) : bytes_(bytes, 0) {
        word(list_of_lists.segment, static_cast<uint16_t>(list_of_lists.offset - 2), first_segment);
    }

    void byte(uint16_t segment, uint16_t offset, uint8_t value) { bytes_.at(linear(segment, offset)) = value; }
    void word(uint16_t segment, uint16_t offset, uint16_t value) {
        byte(segment, offset, static_cast<uint8_t>(value & 0xFF));
        byte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
    }
    void raw(uint16_t segment, uint16_t offset, const std::string& data) {
        for (size_t i = 0; i < data.size(); ++i)
            bytes_.at(linear(segment, offset) + i) = static_cast<uint8_t>(data[i]);
    }
    void mcb(uint16_t segment, char type, uint16_t owner, uint16_t size) {
        byte(segment, 0, static_cast<uint8_t>(type));
        word(segment, 1, owner);
        word(segment, 3, size);
    }

    // Environment data: each string and its NUL, the empty string, then
    // (when `path` is given) the count word 1 and the path with its NUL.
    static std::string environment_data(const std::vector<std::string>& strings, const std::string* path,
                                        uint16_t count = 1) {
        std::string data;
        for (const std::string& s : strings) data += s + '\0';
        data += '\0';
        if (strings.empty()) data += '\0';  // as the test for two NULs wants it
        if (path) {
            data += static_cast<char>(count & 0xFF);
            data += static_cast<char>(count >> 8);
            data += *path + '\0';
        }
        return data;
    }

    // Appends a block at the current end of the chain; gives back the
    // segment of its control block. The size is the data's, in paragraphs,
    // unless given.
    uint16_t block(char type, uint16_t owner, const std::string& data, int size = -1) {
        uint16_t at = next_;
        uint16_t paragraphs = size >= 0 ? static_cast<uint16_t>(size) : static_cast<uint16_t>((data.size() + 15) / 16);
        mcb(at, type, owner, paragraphs);
        raw(static_cast<uint16_t>(at + 1), 0, data);
        next_ = static_cast<uint16_t>(at + paragraphs + 1);
        return at;
    }

    // A PSP at `segment` whose environment is at `environment`.
    void psp(uint16_t segment, uint16_t environment) {
        byte(segment, 0, 0xCD);
        byte(segment, 1, 0x20);
        word(segment, 2, 0x9FFF);
        byte(segment, 5, 0x9A);
        word(segment, 0x2C, environment);
        byte(segment, 0x81, 0x0D);
    }

    // A program as DOS loads it: its environment block (`environment`, as
    // environment_data lays it out), then its own block with the PSP.
    // Gives back the PSP segment; its control block is the paragraph below.
    uint16_t program_with_environment(const std::string& environment, char type = 'M') {
        uint16_t env_paragraphs = static_cast<uint16_t>((environment.size() + 15) / 16);
        uint16_t psp_segment = static_cast<uint16_t>(next_ + 1 + env_paragraphs + 1);
        uint16_t env_mcb = block('M', psp_segment, environment);
        block(type, psp_segment, std::string(256, '\0'), 0x10);
        psp(psp_segment, static_cast<uint16_t>(env_mcb + 1));
        return psp_segment;
    }

    uint16_t program(const std::string& path, char type = 'M',
                     const std::vector<std::string>& strings = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"}) {
        return program_with_environment(environment_data(strings, &path), type);
    }

    // The free block that ends the chain.
    void last_free() { block('Z', 0, "", 0x20); }

    uint16_t next() const { return next_; }
    void set_next(uint16_t segment) { next_ = segment; }

    dos::host::MemoryImage image() const { return {bytes_, list_of_lists}; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    static size_t linear(uint16_t segment, uint16_t offset) { return size_t{segment} * 16 + offset; }

    std::vector<uint8_t> bytes_;
    uint16_t next_ = first_segment;
};

}  // namespace tsrgate_test
