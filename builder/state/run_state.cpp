#include "builder/state/run_state.h"

#include "common/format.h"

namespace {
RunState state;
}

RunState& run_state() { return state; }

void reset_run_state() {
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&state);
    for (size_t i = 0; i < sizeof state; ++i) bytes[i] = 0;
}

void add_slot_pair(ForumEntry* entry, const char* name) {
    const char* logdir = settings().logdir.c_str();
    for (int k = 0; k < 2; ++k) {
        LogSlot& slot = state.slots[state.slots_used++];
        size_t n = fmt::format_to(slot.text.data, slot.text.room, k == 0 ? "%s\\%s_" : "%s\\%s#", logdir, name);
        slot.path_cut = n > slot.text.room;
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
