#include "builder/state/run_state.h"
#include "builder/state/work_area.h"

#include "common/format.h"
#include "common/text.h"
#include "platform/storage.h"

// Whatever a phase finds in the area is what the phase before left there,
// so the first finds it as DOS gave it, uncleared.
UNZEROED_STORAGE alignas(4) unsigned char work_area_detail::bytes[work_area_size];

namespace {
RunState state;
// Static storage starts zeroed: only a later run in the same process finds
// the state of an earlier one to clear.
bool state_used;
}

RunState& run_state() { return state; }

void reset_run_state() {
    if (state_used) __builtin_memset(&state, 0, sizeof state);
    state_used = true;
}

void add_slot_pair(ForumEntry* entry, const char* name) {
    const char* logdir = settings().logdir.c_str();
    const size_t dir_length = text::length(logdir);
    const size_t name_length = text::length(name);
    // Counts the backslash and the suffix but not the terminator: C:\LOG with a four-byte name
    // gives 6 + 1 + 4 + 1 = 12.
    const size_t length = dir_length + 1 + name_length + 1;
    // The index is not checked here: callers keep to 64 entries, whose pairs exactly fill the 128
    // slots.
    for (int k = 0; k < 2; ++k) {
        // "%s\\%s_" and "%s\\%s#", cut at the slot's room.
        LogSlot& slot = state.slots[state.slots_used++];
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
    // Buffered text may fail only at this flush, so the failure flag is read after it.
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
