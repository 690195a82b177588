#include "builder/state/run.h"

#include <stddef.h>

#include "common/text.h"
#include "platform/storage.h"

Run& begin_run(const char* program_path) {
    // The record lies apart from the storage the start-up clears: each run
    // clears it here up to its slots, which it fills before it reads them,
    // and its work area, whose phases each find there what the one before
    // left, the first as DOS gave it.
    UNZEROED_STORAGE static Run run;
    static_assert(offsetof(Run, slots) + sizeof run.slots == offsetof(Run, work) &&
                      offsetof(Run, work) + sizeof(WorkArea) == sizeof(Run),
                  "the slots and the work area end the record");
    __builtin_memset(&run, 0, offsetof(Run, slots));
    run.program_path = program_path;
    return run;
}

void add_slot_pair(Run& run, const ForumEntry* entry, const char* name) {
    const char* logdir = run.settings->logdir.c_str();
    const size_t dir_length = text::length(logdir);
    const size_t name_length = text::length(name);
    const size_t length = dir_length + 1 + name_length + 1;
    for (int k = 0; k < 2; ++k) {
        // "%s\\%s_" and "%s\\%s#", cut at the slot's room.
        LogSlot& slot = run.slots[run.slots_used++];
        slot.path_cut = length > log_slot_room;
        if (!slot.path_cut) {
            char* at = slot.text.data;
            __builtin_memcpy(at, logdir, dir_length);
            at[dir_length] = '\\';
            __builtin_memcpy(at + dir_length + 1, name, name_length);
            at[length - 1] = k == 0 ? '_' : '#';
            at[length] = '\0';
        } else {
            TextRef path = slot.text.ref();
            path.assign(logdir);
            path.append("\\");
            path.append(name);
            path.append(k == 0 ? "_" : "#");
        }
        slot.entry = entry;
        slot.kind = k == 0 ? LogKind::message : LogKind::library;
    }
}

bool close_menu_stream(MenuStream& menu, bool put_in_place, const dos::FileStamp* stamp) {
    menu.out.flush();
    bool whole = !menu.out.failed();
    if (menu.to_file) {
        if (whole && put_in_place) whole = put_menu_file_in_place(menu.file, stamp);
        else discard_menu_file(menu.file);
    }
    menu.to_file = false;
    dos::free_memory(menu.buffer);
    menu.buffer = nullptr;
    return whole;
}
