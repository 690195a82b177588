// The file services of dos.h, each one INT 21h function.
#include "platform/dos.h"
#include "platform/dos/int21.h"
#include "platform/dos/runtime.h"

namespace dos {

using real::error_of;
using real::int21;
using real::offset_of;
using real::count_open;
using real::count_read;
using real::Registers;

namespace {

// 3Ch and 5Bh: CX = attribute, DS:DX = path; AX = handle.
Result<Handle> create(uint16_t function, const char* path) {
    // Counted before the call, so an attempt that DOS refuses counts as well.
    count_open();
    Registers r{};
    r.ax = function;
    r.cx = 0;  // attribute: an ordinary file
    r.dx = offset_of(path);
    int21(r);
    // On failure AX holds the error code, so the handle means something only when the error is
    // none.
    return {r.ax, error_of(r)};
}

}  // namespace

// 3Ch cuts an existing file of that name to length zero.
Result<Handle> create_file(const char* path) { return create(0x3C00, path); }

// 5Bh fails when the name already exists, so nothing is overwritten.
Result<Handle> create_new_file(const char* path) { return create(0x5B00, path); }

Result<Handle> open_file(const char* path, Access access) {
    count_open();
    Registers r{};
    // The access mode goes in AL beside the function in AH: a mode of 2 gives 3D02h.
    r.ax = static_cast<uint16_t>(0x3D00 | static_cast<uint8_t>(access));
    r.dx = offset_of(path);
    int21(r);
    return {r.ax, error_of(r)};
}

Status close_file(Handle handle) {
    Registers r{};
    r.ax = 0x3E00;
    r.bx = handle;
    int21(r);
    return {error_of(r)};
}

namespace {

// 3Fh and 40h: BX = handle, CX = count, DS:DX = buffer; AX = bytes moved.
Registers transfer(uint16_t function, Handle handle, const void* buffer, uint16_t count) {
    Registers r{};
    r.ax = function;
    r.bx = handle;
    r.cx = count;
    r.dx = offset_of(buffer);
    int21(r);
    return r;
}

}  // namespace

Result<uint16_t> read_file(Handle handle, void* buffer, uint16_t count) {
    const Registers r = transfer(0x3F00, handle, buffer, count);
    // With carry set AX is an error code, not a byte count, so it must stay out of the total;
    // reads from the standard handles are left out too.
    if (!r.carry && handle > stderr_handle) count_read(r.ax);
    return {r.ax, error_of(r)};
}

// A full disk shows as a count below the one asked for, with carry clear; a count of 0 sets the
// file's length to the current position.
Result<uint16_t> write_file(Handle handle, const void* buffer, uint16_t count) {
    const Registers r = transfer(0x4000, handle, buffer, count);
    return {r.ax, error_of(r)};
}

Result<FileStamp> get_file_stamp(Handle handle) {
    Registers r{};
    r.ax = 0x5700;
    r.bx = handle;
    int21(r);
    return {{r.cx, r.dx}, error_of(r)};
}

Status set_file_stamp(Handle handle, FileStamp stamp) {
    Registers r{};
    r.ax = 0x5701;
    r.bx = handle;
    r.cx = stamp.time;
    r.dx = stamp.date;
    int21(r);
    return {error_of(r)};
}

Status delete_file(const char* path) {
    Registers r{};
    r.ax = 0x4100;
    r.dx = offset_of(path);
    int21(r);
    return {error_of(r)};
}

Status rename_file(const char* from, const char* to) {
    // DS:DX the old name, ES:DI the new one, both in the data segment.
    Registers r{};
    r.ax = 0x5600;
    r.dx = offset_of(from);
    r.di = offset_of(to);
    // The cleared record would otherwise load ES with 0, and DOS would read the new name from
    // segment 0.
    r.es = real::data_segment();
    int21(r);
    return {error_of(r)};
}

Result<uint16_t> get_file_attributes(const char* path) {
    Registers r{};
    r.ax = 0x4300;
    r.dx = offset_of(path);
    int21(r);
    // The attributes come back in CX; AX matters only for the error.
    return {r.cx, error_of(r)};
}

}  // namespace dos

void dos::real::seek_to_end(uint16_t handle) {
    Registers r{};
    // AL = 2 measures from the end, and the cleared CX:DX is a distance of 0. A failure is not
    // reported.
    r.ax = 0x4202;
    r.bx = handle;
    int21(r);
}
