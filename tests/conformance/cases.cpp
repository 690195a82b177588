// The conformance cases; see cases.h. The outcomes are written from DOS's
// rules (its error codes, the FCB match, the date and time words), not from
// what a backend happens to give; a kernel's own answer, where a case
// carries one, is the one that kernel was seen to give.
#include "tests/conformance/cases.h"

namespace conformance {

// "表" (95 5C) has a trail byte that looks like '\'; "ア" (83 41) one that
// looks like 'A'.
#define HYO "\x95\x5C"
// These are macros and not constants so that the compiler joins them to the literals around them:
// "JIS\\" KANA "\\A.TXT" becomes one path. An escape is read before the joining, so a letter that
// follows the macro can't run into its last hex digit. In the HYO path two bytes 5C stand side by
// side, the trail byte and then the real separator; code that splits by bytes cuts the folder's
// name after 95. In the KANA path, changing case byte by byte would turn 41 into 61 and so name
// another character.
#define KANA "\x83\x41"

const FixtureFile fixture_files[] = {
    {"DATA.TXT", "0123456789", 2025, 1, 2, 3, 4, 6},
    {"ODD.TXT", "odd", 2025, 1, 2, 3, 4, 7},
    {"OLD1980.TXT", "1980", 1980, 1, 1, 0, 0, 0},
    {"STAMP.TXT", "stamp", 2025, 1, 2, 3, 4, 6},
    {"NAME", "name", 2025, 1, 2, 3, 4, 6},
    {"SUB\\FILE.TXT", "in sub", 2025, 1, 2, 3, 4, 6},
    {"SUB\\ABC", "abc", 2025, 1, 2, 3, 4, 6},
    {"SUB\\ABC.LOG", "log", 2025, 1, 2, 3, 4, 6},
    {"LOG\\FABC#", "#", 2025, 1, 2, 3, 4, 6},
    {"LOG\\FABCDEF", "d", 2025, 1, 2, 3, 4, 6},
    {"LOG\\FABC_", "_", 2025, 1, 2, 3, 4, 6},
    {"LOG\\FABC_1", "1", 2025, 1, 2, 3, 4, 6},
    {"LOG\\FABC_1.TXT", "t", 2025, 1, 2, 3, 4, 6},
    {"LOG\\FDEF_", "f", 2025, 1, 2, 3, 4, 6},
    {"DIR\\F.TXT", "in dir", 2025, 1, 2, 3, 4, 6},
    {"OUT\\OLD.TXT", "old content", 2025, 1, 2, 3, 4, 6},
    {"DEL\\GONE.TXT", "gone", 2025, 1, 2, 3, 4, 6},
    {"DEL\\WILD.TXT", "wild", 2025, 1, 2, 3, 4, 6},
    {"REN\\FROM.TXT", "from", 2025, 1, 2, 3, 4, 6},
    {"REN\\KEEP.TXT", "keep", 2025, 1, 2, 3, 4, 6},
    {"REN\\MOVE.TXT", "move", 2025, 1, 2, 3, 4, 6},
    {"REN\\STAMP.TXT", "stamp", 2003, 4, 5, 6, 7, 8},
    {"REN\\STAY.TXT", "stay", 2025, 1, 2, 3, 4, 6},
    {"REN\\TAKEN.TXT", "taken", 2025, 1, 2, 3, 4, 6},
    {"JIS\\" KANA "\\A.TXT", "kana", 2025, 1, 2, 3, 4, 6},
    {"JIS\\" HYO "\\B.TXT", "hyo", 2025, 1, 2, 3, 4, 6},
};
// The count is taken here because cases.h declares the array without a bound, and sizeof needs the
// complete type. Taken from the initialiser, it follows when a row is added or removed. A const at
// namespace scope is private to its file by default; the extern declarations in cases.h, included
// above, are what let other files link to the array and to this count.
const size_t fixture_file_count = sizeof fixture_files / sizeof fixture_files[0];

// The other folders have no entry of their own and are known only from the paths of their files,
// as SUB is from SUB\FILE.TXT. EMPTY holds nothing, so it must be named here to exist at all.
// Three cases depend on it: a search in it ends with error 18 and not the error 3 of a missing
// folder, deleting it as a file must fail, and the root listing shows it as EMPTY\. Putting a file
// into it would break the first of these.
const char* const fixture_folders[] = {"EMPTY"};
// The elements are pointers, so this divides by the size of a pointer and counts names, not
// characters: one entry gives 1, however long its name is. A further folder below the root would
// also have to be added to both answers of find_root_folders.
const size_t fixture_folder_count = sizeof fixture_folders / sizeof fixture_folders[0];

// The value has 10 characters, and both cases that find it want that length: env_value with 40
// bytes of room gets all of it, env_cut with 4 bytes gets "Kite" but still reports 10, the full
// length and not the cut one. The blank and the mixed case show that the value comes back
// unchanged. The name is matched exactly, so "conftest" must give error 2. CONFNONE must stay out
// of this list, as env_missing relies on its absence.
const FixtureVariable fixture_variables[] = {{"CONFTEST", "Kite Craft"}};
// Counted like the others, so a second variable needs just its row above. No case lists the whole
// environment, so an added variable disturbs no outcome as long as its name is not one that
// env_exact_case or env_missing expects to be absent.
const size_t fixture_variable_count = sizeof fixture_variables / sizeof fixture_variables[0];

namespace {

using enum Op;
// Op's names can be used bare in the table, but Quirk's can't be brought in the same way: both
// enums have an enumerator called attributes, and the two would clash. So just this one, which
// most rows need, gets a short name, and the others are written with Quirk:: in front. Op has no
// none, so the name is free. The bare read, remove and rename in the table mean the Op values even
// where a C header declares functions of those names, as lookup finds this namespace first.
constexpr Quirk none = Quirk::none;

// The 2025-01-02 03:04:06 of most fixture files.
#define STAMP_2025 "stamp 1883 5A22"

}  // namespace

// Rows are filled by position: name, op, path, text, check, number, want, DOSBox's answer,
// FreeDOS's answer, quirk. Both answers and most inputs are plain strings, so a swapped pair still
// compiles. Literals such as "\x83" "abc" are split because a hex escape takes in every hex digit
// that follows it. '@' stands for NUL because a real one would end the string for its reader. Were
// the cases to share one world, order would count: on DOSBox dev_com4_open leaves a file COM4 in
// the root, so it must come after find_root_folders, whose listing has no such name.
const Case cases[] = {
    // Handles 0-4 are open at start; the first one a program gets is 5.
    {"first_handle", first_handle, "C:\\DATA.TXT", nullptr, nullptr, 0, "handle 5", nullptr, nullptr, none},

    // The existence test.
    {"attr_file", attributes, "C:\\DATA.TXT", nullptr, nullptr, 0, "attr 20", nullptr, nullptr, none},
    {"attr_lower_case", attributes, "c:\\data.txt", nullptr, nullptr, 0, "attr 20", nullptr, nullptr, none},
    {"attr_slashes", attributes, "C:/SUB/FILE.TXT", nullptr, nullptr, 0, "attr 20", nullptr, nullptr, none},
    {"attr_folder", attributes, "C:\\SUB", nullptr, nullptr, 0, "attr 10", "attr 30", nullptr, Quirk::attributes},
    {"attr_folder_separator", attributes, "C:\\SUB\\", nullptr, nullptr, 0, "attr 10", "attr 30", "error 3",
     Quirk::attributes},
    {"attr_root", attributes, "C:\\", nullptr, nullptr, 0, "attr 10", "attr 30", nullptr, Quirk::attributes},
    {"attr_parent", attributes, "C:\\SUB\\..", nullptr, nullptr, 0, "attr 10", "attr 30", nullptr,
     Quirk::attributes},
    {"attr_missing", attributes, "C:\\NOPE.TXT", nullptr, nullptr, 0, "error 2", nullptr, nullptr, none},
    {"attr_missing_folder", attributes, "C:\\NOPE\\X.TXT", nullptr, nullptr, 0, "error 2", nullptr, "error 3",
     Quirk::attributes},
    {"attr_wildcard", attributes, "C:\\DATA.*", nullptr, nullptr, 0, "error 2", nullptr, "error 3", Quirk::attributes},
    {"attr_above_root", attributes, "C:\\..\\DATA.TXT", nullptr, nullptr, 0, "error 2", "attr 20", "error 3",
     Quirk::root_parent},
    {"attr_no_drive", attributes, "Q:\\X.TXT", nullptr, nullptr, 0, "error 3", nullptr, nullptr, none},

    // Opening and reading.
    {"read_file", read, "C:\\DATA.TXT", nullptr, nullptr, 0, "read 0123456789", nullptr, nullptr, none},
    {"read_lower_case_slashes", read, "c:/sub/file.txt", nullptr, nullptr, 0, "read in sub", nullptr, nullptr, none},
    {"read_relative", read, "SUB\\FILE.TXT", nullptr, nullptr, 0, "read in sub", nullptr, nullptr, none},
    {"read_rooted", read, "\\SUB\\FILE.TXT", nullptr, nullptr, 0, "read in sub", nullptr, nullptr, none},
    {"read_drive_relative", read, "C:SUB\\FILE.TXT", nullptr, nullptr, 0, "read in sub", nullptr, nullptr, none},
    {"read_dot_and_parent", read, "C:\\SUB\\.\\..\\DATA.TXT", nullptr, nullptr, 0, "read 0123456789", nullptr,
     nullptr, none},
    {"read_missing", read, "C:\\NOPE.TXT", nullptr, nullptr, 0, "error 2", nullptr, nullptr, none},
    {"read_missing_folder", read, "C:\\NOPE\\X.TXT", nullptr, nullptr, 0, "error 3", nullptr, nullptr, none},
    {"read_folder", read, "C:\\SUB", nullptr, nullptr, 0, "error 5", nullptr, nullptr, none},
    {"read_wildcard", read, "C:\\DATA.T?T", nullptr, nullptr, 0, "error 3", "error 2", nullptr, Quirk::wildcard_open},
    {"read_file_as_folder", read, "C:\\DATA.TXT\\X", nullptr, nullptr, 0, "error 3", nullptr, nullptr, none},
    {"read_no_drive", read, "Q:\\X.TXT", nullptr, nullptr, 0, "error 3", nullptr, nullptr, none},
    {"read_extension_cut", read, "C:\\DATA.TXTX", nullptr, nullptr, 0, "read 0123456789", nullptr, nullptr, none},
    {"read_above_root", read, "C:\\..\\DATA.TXT", nullptr, nullptr, 0, "error 3", "read 0123456789", nullptr,
     Quirk::root_parent},

    // Creating.
    {"create_new", create, "C:\\OUT\\NEW.TXT", "made", "C:\\OUT\\NEW.TXT", 0, "made, read made", nullptr, nullptr,
     none},
    {"create_existing", create, "C:\\OUT\\OLD.TXT", "new", "C:\\OUT\\OLD.TXT", 0, "made, read new", nullptr, nullptr,
     none},
    {"create_missing_folder", create, "C:\\NOPE\\X.TXT", "x", nullptr, 0, "error 3", nullptr, nullptr, none},
    {"create_on_folder", create, "C:\\SUB", "x", nullptr, 0, "error 5", "error 2", nullptr, Quirk::create_on_folder},
    {"create_wildcard", create, "C:\\OUT\\A?B.TXT", "x", "C:\\OUT\\A?B.TXT", 0, "error 3", "made, read x", nullptr,
     Quirk::lax_names},
    {"create_name_cut", create, "C:\\OUT\\LONGNAME1.TXT", "x", "C:\\OUT\\LONGNAME.TXT", 0, "made, read x", nullptr,
     nullptr, none},
    {"create_no_drive", create, "Q:\\X.TXT", "x", nullptr, 0, "error 3", nullptr, nullptr, none},
    // Characters a DOS kernel takes in a name it makes, among the 8.3 it
    // keeps of it: a blank, but no control character and none of
    // " + , ; < = > [ ] |; what lies past the cut is dropped unseen.
    {"create_blank", create, "C:\\OUT\\A B.TXT", "x", "C:\\OUT\\A B.TXT", 0, "made, read x", nullptr, nullptr, none},
    {"create_bar", create, "C:\\OUT\\A|B.TXT", "x", nullptr, 0, "error 2", "error 3", nullptr, Quirk::name_characters},
    {"create_control", create, "C:\\OUT\\C\x01.TXT", "x", nullptr, 0, "error 2", "error 3", nullptr,
     Quirk::name_characters},
    {"create_control_cut", create, "C:\\OUT\\CUT.CFG\r", "x", "C:\\OUT\\CUT.CFG", 0, "made, read x", "error 3",
     nullptr, Quirk::name_characters},
    {"create_plus", create, "C:\\OUT\\A+B.TXT", "x", "C:\\OUT\\A+B.TXT", 0, "error 2", "made, read x", nullptr,
     Quirk::lax_names},
    {"create_wildcard_cut", create, "C:\\OUT\\WILD.TXT*", "x", "C:\\OUT\\WILD.TXT", 0, "error 3", "made, read x",
     nullptr, Quirk::lax_names},

    // 5Bh makes a new file or none: a name taken, in any case, is left as
    // it is. A device's name opens the device, as with 3Ch.
    {"create_new_name", create_new, "C:\\OUT\\FRESH.TXT", "fresh", "C:\\OUT\\FRESH.TXT", 0, "made, read fresh",
     nullptr, nullptr, none},
    {"create_new_taken", create_new, "C:\\OUT\\OLD.TXT", "x", nullptr, 0, "error 80", nullptr, nullptr, none},
    {"create_new_lower_case", create_new, "c:\\out\\old.txt", "x", nullptr, 0, "error 80", nullptr, nullptr, none},
    {"create_new_folder", create_new, "C:\\SUB", "x", nullptr, 0, "error 80", "error 2", nullptr,
     Quirk::create_on_folder},
    {"create_new_device", create_new, "C:\\OUT\\NUL", "x", nullptr, 0, "made, error 2", "error 80", nullptr,
     Quirk::new_on_device},
    {"create_new_missing_folder", create_new, "C:\\NOPE\\X.TXT", "x", nullptr, 0, "error 3", nullptr, nullptr, none},
    {"create_new_wildcard", create_new, "C:\\OUT\\N?W.TXT", "x", "C:\\OUT\\N?W.TXT", 0, "error 3", "made, read x",
     nullptr, Quirk::lax_names},
    {"create_new_bar", create_new, "C:\\OUT\\N|W.TXT", "x", nullptr, 0, "error 2", "error 3", nullptr,
     Quirk::name_characters},

    // Handles used the wrong way.
    {"read_write_only", read_write_only, "C:\\DATA.TXT", nullptr, nullptr, 0, "error 5", nullptr, nullptr, none},
    {"write_read_only", write_read_only, "C:\\DATA.TXT", nullptr, nullptr, 0, "error 5", nullptr, nullptr, none},
    {"close_twice", close_twice, "C:\\DATA.TXT", nullptr, nullptr, 0, "error 6", nullptr, nullptr, none},

    // Directory search: the FCB match, folders with mask 10h, the order.
    {"find_fcb", find, "C:\\LOG\\FABC??.", nullptr, nullptr, 0, "found FABC# FABC_ FABC_1", nullptr, nullptr,
     Quirk::sorted_search},
    {"find_all", find, "C:\\LOG\\*.*", nullptr, nullptr, 0, "found FABC# FABCDEF FABC_ FABC_1 FABC_1.TXT FDEF_",
     nullptr, nullptr, Quirk::sorted_search},
    {"find_extension", find, "C:\\LOG\\*.TXT", nullptr, nullptr, 0, "found FABC_1.TXT", nullptr, nullptr, none},
    {"find_no_extension", find, "C:\\LOG\\FABC*", nullptr, nullptr, 0, "found FABC# FABCDEF FABC_ FABC_1", nullptr,
     nullptr, Quirk::sorted_search},
    {"find_lower_case", find, "c:\\log\\fabc_", nullptr, nullptr, 0, "found FABC_", nullptr, nullptr, none},
    {"find_nothing", find, "C:\\LOG\\X*.*", nullptr, nullptr, 0, "error 18", nullptr, nullptr, none},
    {"find_empty_folder", find, "C:\\EMPTY\\*.*", nullptr, nullptr, 0, "error 18", nullptr, nullptr, none},
    {"find_missing_folder", find, "C:\\NOPE\\*.*", nullptr, nullptr, 0, "error 3", nullptr, nullptr, none},
    {"find_folders", find, "C:\\SUB\\*.*", nullptr, nullptr, 0x10, "found .\\ ..\\ ABC ABC.LOG FILE.TXT", nullptr,
     nullptr, Quirk::sorted_search},
    {"find_root_folders", find, "C:\\*.*", nullptr, nullptr, 0x10,
     "found .\\ ..\\ DEL\\ DIR\\ EMPTY\\ JIS\\ LOG\\ OUT\\ REN\\ SUB\\ DATA.TXT NAME ODD.TXT OLD1980.TXT STAMP.TXT",
     nullptr,
     "found DATA.TXT DEL\\ DIR\\ EMPTY\\ JIS\\ LOG\\ NAME ODD.TXT OLD1980.TXT OUT\\ REN\\ STAMP.TXT SUB\\",
     Quirk::root_dots},
    {"find_entry_fields", find_entry, "C:\\DATA.TXT", nullptr, nullptr, 0,
     "entry DATA.TXT attr 20 size 10 time 1883 date 5A22", nullptr, nullptr, none},
    {"find_kana_folder", find, "C:\\JIS\\" KANA "\\*.*", nullptr, nullptr, 0, "found A.TXT", "error 3", nullptr,
     Quirk::no_dbcs},

    // Date and time words.
    {"stamp_words", stamp, "C:\\DATA.TXT", nullptr, nullptr, 0, STAMP_2025, nullptr, nullptr, none},
    {"stamp_odd_second", stamp, "C:\\ODD.TXT", nullptr, nullptr, 0, STAMP_2025, nullptr, nullptr, none},
    {"stamp_1980", stamp, "C:\\OLD1980.TXT", nullptr, nullptr, 0, "stamp 0000 0021", nullptr, nullptr, none},
    {"stamp_set", set_stamp, "C:\\STAMP.TXT", "645C 1CA6", nullptr, 0, "stamp 645C 1CA6", STAMP_2025, nullptr,
     Quirk::stamp_ignored},

    // The environment: names exact, the value cut at the room.
    {"env_value", environment, "CONFTEST", nullptr, nullptr, 40, "value Kite Craft (10)", nullptr, nullptr, none},
    {"env_cut", environment, "CONFTEST", nullptr, nullptr, 4, "value Kite (10)", nullptr, nullptr, none},
    {"env_exact_case", environment, "conftest", nullptr, nullptr, 40, "error 2", nullptr, nullptr, none},
    {"env_missing", environment, "CONFNONE", nullptr, nullptr, 40, "error 2", nullptr, nullptr, none},

    // Shift-JIS characters kept whole.
    {"dbcs_folder", attributes, "C:\\JIS\\" HYO, nullptr, nullptr, 0, "attr 10", "error 3", "error 3", Quirk::no_dbcs},
    {"dbcs_lead_byte_alone", attributes, "C:\\JIS\\\x95", nullptr, nullptr, 0, "error 2", "error 3", nullptr,
     Quirk::no_dbcs},
    {"dbcs_read", read, "C:\\JIS\\" HYO "\\B.TXT", nullptr, nullptr, 0, "read hyo", "error 3", "error 3",
     Quirk::no_dbcs},
    {"dbcs_cut_whole", create, "C:\\OUT\\ABCDEFG" HYO ".TXT", "y", "C:\\OUT\\ABCDEFG.TXT", 0, "made, read y",
     "error 3", nullptr, Quirk::no_dbcs},
    {"dbcs_read_kana", read, "C:\\JIS\\" KANA "\\A.TXT", nullptr, nullptr, 0, "read kana", "error 3", nullptr,
     Quirk::no_dbcs},

    // Dots: one trailing dot is dropped; a second dot, two trailing dots or
    // nothing before the dot make a name no DOS kernel takes.
    {"dots_one_read", read, "C:\\NAME.", nullptr, nullptr, 0, "read name", nullptr, nullptr, none},
    {"dots_one_attr", attributes, "C:\\NAME.", nullptr, nullptr, 0, "attr 20", nullptr, nullptr, none},
    {"dots_one_find", find, "C:\\NAME.", nullptr, nullptr, 0, "found NAME", nullptr, nullptr, none},
    {"dots_one_folder", read, "C:\\DIR.\\F.TXT", nullptr, nullptr, 0, "read in dir", nullptr, nullptr, none},
    {"dots_one_create", create, "C:\\OUT\\NEW1.", "one", "C:\\OUT\\NEW1", 0, "made, read one", nullptr, nullptr,
     none},
    {"dots_two_read", read, "C:\\NAME..", nullptr, nullptr, 0, "error 2", nullptr, nullptr, none},
    {"dots_two_attr", attributes, "C:\\NAME..", nullptr, nullptr, 0, "error 2", nullptr, nullptr, none},
    {"dots_two_find", find, "C:\\NAME..", nullptr, nullptr, 0, "error 2", nullptr, nullptr, none},
    {"dots_two_create", create, "C:\\OUT\\NEW2..", "two", nullptr, 0, "error 2", nullptr, nullptr, none},
    {"dots_three_read", read, "C:\\NAME...", nullptr, nullptr, 0, "error 2", nullptr, nullptr, none},
    {"dots_three_attr", attributes, "C:\\NAME...", nullptr, nullptr, 0, "error 2", nullptr, nullptr, none},
    {"dots_three_create", create, "C:\\OUT\\NEW3...", "three", nullptr, 0, "error 2", nullptr, nullptr, none},
    {"dots_leading_read", read, "C:\\.NAME", nullptr, nullptr, 0, "error 2", nullptr, nullptr, none},
    {"dots_leading_attr", attributes, "C:\\.NAME", nullptr, nullptr, 0, "error 2", nullptr, nullptr, none},
    {"dots_leading_find", find, "C:\\SUB\\.LOG", nullptr, nullptr, 0, "error 2", "error 18", nullptr,
     Quirk::lax_names},
    {"dots_leading_create", create, "C:\\OUT\\.NEW4", "four", "C:\\OUT\\.NEW4", 0, "error 2", "made, read four",
     nullptr, Quirk::lax_names},
    {"dots_second_read", read, "C:\\NAME.EX.T", nullptr, nullptr, 0, "error 2", nullptr, nullptr, none},
    {"dots_second_attr", attributes, "C:\\NAME.EX.T", nullptr, nullptr, 0, "error 2", nullptr, nullptr, none},
    {"dots_second_create", create, "C:\\OUT\\NEW5.EX.T", "five", nullptr, 0, "error 2", nullptr, nullptr, none},
    {"dots_folder_read", read, "C:\\DIR..\\F.TXT", nullptr, nullptr, 0, "error 3", nullptr, nullptr, none},
    {"dots_folder_attr", attributes, "C:\\DIR..\\F.TXT", nullptr, nullptr, 0, "error 3", nullptr, nullptr, none},
    {"dots_folder_find", find, "C:\\DIR..\\*.*", nullptr, nullptr, 0, "error 3", nullptr, nullptr, none},
    {"dots_folder_create", create, "C:\\DIR..\\NEW6", "six", nullptr, 0, "error 3", nullptr, nullptr, none},

    // Deleting.
    {"delete_file", remove, "C:\\DEL\\GONE.TXT", nullptr, nullptr, 0, "deleted, then error 2", nullptr, nullptr, none},
    {"delete_missing", remove, "C:\\DEL\\NOPE.TXT", nullptr, nullptr, 0, "error 2", nullptr, nullptr, none},
    {"delete_missing_folder", remove, "C:\\NOPE\\X.TXT", nullptr, nullptr, 0, "error 3", "error 2", nullptr,
     Quirk::lax_errors},
    {"delete_folder", remove, "C:\\EMPTY", nullptr, nullptr, 0, "error 5", "error 2", nullptr, Quirk::lax_errors},
    {"delete_wildcard", remove, "C:\\DEL\\W*.TXT", nullptr, nullptr, 0, "error 3", "error 2", nullptr,
     Quirk::lax_errors},
    {"delete_no_drive", remove, "Q:\\X.TXT", nullptr, nullptr, 0, "error 3", nullptr, nullptr, none},
    {"delete_device", remove, "C:\\NUL", nullptr, nullptr, 0, "error 2", nullptr, nullptr, none},

    // Renaming: never onto a name that exists, the stamp kept.
    {"rename_file", rename, "C:\\REN\\FROM.TXT", nullptr, "C:\\REN\\TO.TXT", 0,
     "renamed, read from, " STAMP_2025 ", old error 2", nullptr, nullptr, none},
    {"rename_keeps_stamp", rename, "C:\\REN\\STAMP.TXT", nullptr, "C:\\REN\\STAMPED.TXT", 0,
     "renamed, read stamp, stamp 30E4 2E85, old error 2", nullptr, nullptr, none},
    {"rename_onto_file", rename, "C:\\REN\\KEEP.TXT", nullptr, "C:\\REN\\TAKEN.TXT", 0, "error 5", nullptr, nullptr,
     none},
    {"rename_missing", rename, "C:\\REN\\NOPE.TXT", nullptr, "C:\\REN\\X.TXT", 0, "error 2", nullptr, nullptr, none},
    {"rename_missing_folder", rename, "C:\\REN\\STAY.TXT", nullptr, "C:\\NOPE\\X.TXT", 0, "error 3", "error 2",
     nullptr, Quirk::lax_errors},
    {"rename_other_folder", rename, "C:\\REN\\MOVE.TXT", nullptr, "C:\\DIR\\MOVED.TXT", 0,
     "renamed, read move, " STAMP_2025 ", old error 2", nullptr, nullptr, none},
    {"rename_other_drive", rename, "C:\\REN\\STAY.TXT", nullptr, "D:\\X.TXT", 0, "error 17", nullptr, nullptr, none},
    {"rename_wildcard", rename, "C:\\REN\\ST*.TXT", nullptr, "C:\\REN\\X.TXT", 0, "error 3", "error 2", nullptr,
     Quirk::lax_errors},
    {"rename_device", rename, "C:\\NUL", nullptr, "C:\\REN\\X.TXT", 0, "error 2", nullptr, nullptr, none},

    // Devices: a device's name stands for the device in every folder there
    // is, with any extension; it has no directory entry (4300h answers 2),
    // and a search for it finds the device alone.
    {"dev_nul_read", read, "C:\\NUL", nullptr, nullptr, 0, "read ", "read  and on", "read  and on",
     Quirk::nul_reads_zeros},
    {"dev_nul_lower_ext", read, "c:\\sub\\nul.cfg", nullptr, nullptr, 0, "read ", "read  and on", "read  and on",
     Quirk::nul_reads_zeros},
    {"dev_nul_write", write_device, "C:\\OUT\\NUL.CFG", "menu", nullptr, 0, "written 4, error 2", nullptr, nullptr,
     none},
    {"dev_nul_missing_folder", read, "C:\\NOPE\\NUL", nullptr, nullptr, 0, "error 3", nullptr, nullptr, none},
    {"dev_nul_on_the_way", read, "C:\\NUL\\X.TXT", nullptr, nullptr, 0, "error 3", nullptr, nullptr, none},
    {"dev_nul_attr", attributes, "C:\\SUB\\NUL", nullptr, nullptr, 0, "error 2", nullptr, nullptr, none},
    {"dev_nul_find", find, "C:\\SUB\\NUL.TXT", nullptr, nullptr, 0, "found NUL", nullptr, nullptr, none},
    {"dev_con_open", write_device, "C:\\CON", "", nullptr, 0, "written 0, error 2", nullptr, nullptr, none},
    {"dev_prn_open", write_device, "C:\\PRN", "", nullptr, 0, "written 0, error 2", nullptr, nullptr, none},
    {"dev_aux_open", write_device, "C:\\AUX.TXT", "", nullptr, 0, "written 0, error 2", nullptr, nullptr, none},
    {"dev_com1_open", write_device, "C:\\COM1", "", nullptr, 0, "written 0, error 2", nullptr, nullptr, none},
    {"dev_com4_open", write_device, "C:\\COM4", "", nullptr, 0, "written 0, error 2", "written 0, attr 20", nullptr,
     Quirk::few_devices},
    {"dev_lpt1_open", write_device, "C:\\LPT1", "", nullptr, 0, "written 0, error 2", nullptr, nullptr, none},
    {"dev_lpt3_open", write_device, "C:\\LPT3", "", nullptr, 0, "written 0, error 2", "written 0, attr 20", nullptr,
     Quirk::few_devices},
    {"dev_clock_open", write_device, "C:\\CLOCK$", "", nullptr, 0, "written 0, error 2", "written 0, attr 20", nullptr,
     Quirk::few_devices},
    {"dev_prn_write", write_device, "C:\\PRN", "x", nullptr, 0, "error 21, error 2", "written 1, error 2",
     "written 1, error 2", Quirk::absent_printer},

    // The last occurrence of a needle in a text that ends at its first NUL
    // ('@' here), as the forum log scanner looks for its last signboard
    // line ("\n＜", written as its Shift-JIS bytes). The real-mode search
    // goes from the end down by the needle's second and third bytes, at
    // even and at odd addresses apart; the host's goes forwards.
    {"last_at_start", find_last, "", "\n\x81\x83" "abc", "\n\x81\x83", 0, "at 0", nullptr, nullptr, none},
    {"last_at_end", find_last, "", "abc\n\x81\x83", "\n\x81\x83", 0, "at 3", nullptr, nullptr, none},
    {"last_none", find_last, "", "abc\r\ndef\r\n", "\n\x81\x83", 0, "none", nullptr, nullptr, none},
    {"last_empty_text", find_last, "", "", "\n\x81\x83", 0, "none", nullptr, nullptr, none},
    {"last_text_shorter", find_last, "", "\n\x81", "\n\x81\x83", 0, "none", nullptr, nullptr, none},
    {"last_of_two", find_last, "", "\n\x81\x83" "a\n\x81\x83" "b", "\n\x81\x83", 0, "at 4", nullptr, nullptr, none},
    {"last_of_two_next", find_last, "", "\n\x81\x83\n\x81\x83", "\n\x81\x83", 0, "at 3", nullptr, nullptr, none},
    {"last_of_two_apart", find_last, "", "x\n\x81\x83yz\n\x81\x83", "\n\x81\x83", 0, "at 6", nullptr, nullptr,
     none},
    {"last_nul_behind", find_last, "", "\n\x81\x83" "a@\n\x81\x83", "\n\x81\x83", 0, "at 0", nullptr, nullptr, none},
    {"last_nul_inside", find_last, "", "\n\x81\x83" "a\n\x81@\x83", "\n\x81\x83", 0, "at 0", nullptr, nullptr, none},
    {"last_nul_right_after", find_last, "", "a\n\x81\x83@", "\n\x81\x83", 0, "at 1", nullptr, nullptr, none},
    {"last_nul_right_after_first", find_last, "", "\n\x81\x83@\n\x81\x83", "\n\x81\x83", 0, "at 0", nullptr,
     nullptr, none},
    {"last_nul_first", find_last, "", "@\n\x81\x83", "\n\x81\x83", 0, "none", nullptr, nullptr, none},
    {"last_nul_between", find_last, "", "ab\n\x81\x83" "c@d\n\x81\x83@e", "\n\x81\x83", 0, "at 2", nullptr, nullptr,
     none},
    // The pair "＜" as the bytes of two other characters, or without the
    // line feed before it: no signboard line there.
    {"last_pair_alone", find_last, "", "a\x81\x83" "b", "\n\x81\x83", 0, "none", nullptr, nullptr, none},
    {"last_pair_after_lead", find_last, "", "\n\x83\x81\x83", "\n\x81\x83", 0, "none", nullptr, nullptr, none},
    {"last_pair_behind_real", find_last, "", "\n\x81\x83x\x88\x81\x83\x81\x83", "\n\x81\x83", 0, "at 0", nullptr,
     nullptr, none},
    {"last_line_feed_apart", find_last, "", "\n\x81" "a\n\x83\x81\n", "\n\x81\x83", 0, "none", nullptr, nullptr,
     none},
    {"last_pairs_repeated", find_last, "", "\x81\x83\x81\x83\n\x81\x83\x81\x83", "\n\x81\x83", 0, "at 4",
     nullptr, nullptr, none},
    // Shorter and longer needles.
    {"last_one_byte", find_last, "", "a\nb\nc", "\n", 0, "at 3", nullptr, nullptr, none},
    {"last_one_byte_nul", find_last, "", "a\nb@\nc", "\n", 0, "at 1", nullptr, nullptr, none},
    {"last_two_bytes", find_last, "", "a\x81\x83\x81\x83" "b", "\x81\x83", 0, "at 3", nullptr, nullptr, none},
    {"last_two_bytes_nul", find_last, "", "a\x81\x83\x81@\x83", "\x81\x83", 0, "at 1", nullptr, nullptr, none},
    // Needles that overlap themselves: the places of both parities count.
    {"last_overlapping_pair", find_last, "", "\x81\x81\x81" "x", "\x81\x81", 0, "at 1", nullptr, nullptr, none},
    {"last_overlapping_three", find_last, "", "\n\n\n\nx", "\n\n\n", 0, "at 1", nullptr, nullptr, none},
    {"last_four_bytes", find_last, "", "\r\n\x81\x83\n\x81\x83\r\n\x81\x83x", "\r\n\x81\x83", 0, "at 7",
     nullptr, nullptr, none},
};
// Every row counts, as the table has no closing null row: a loop over it must stop at this number.
// The division is right only here, where the array's size is known; in a file that sees just the
// extern declaration, sizeof cases does not compile.
const size_t case_count = sizeof cases / sizeof cases[0];

// Picks one of the three answer columns and falls back to want when the kernel has none of its
// own. For attr_folder_separator the host gets "attr 10", DOSBox "attr 30" and FreeDOS "error 3".
// The quirk is not looked at: find_fcb carries sorted_search but no answer of its own, so all
// three kernels must give the same list. The result points at text held by the case, so the caller
// must not free it. It is null only if want is, so each row has to fill want.
const char* wanted(const Case& c, Kernel kernel) {
    // Both tests are needed: without the one for null, a DOSBox run would get a null pointer for
    // each case where DOSBox agrees with want. The test is for null and not for empty text, so an
    // answer of "" would count as DOSBox's own. This column serves DOSBox alone: for
    // create_on_folder it gives "error 2", while FreeDOS, with null in its column, is still held
    // to "error 5".
    if (kernel == Kernel::dosbox && c.dosbox) return c.dosbox;
    // The FreeDOS answer doesn't fall back on the DOSBox one. Where both differ from want in the
    // same way, the row must carry the text twice, as dev_nul_read does with "read  and on". The
    // reverse happens too: attr_missing_folder has null for DOSBox and "error 3" for FreeDOS, so
    // DOSBox and the host are both held to "error 2".
    if (kernel == Kernel::freedos && c.freedos) return c.freedos;
    // The host always arrives here, since no column overrides it, and so does a kernel whose
    // column is null: env_cut wants "value Kite (10)" from all three. A value added to Kernel
    // would end up here as well, without a warning, until it gets a column in Case and a test
    // above.
    return c.want;
}

}  // namespace conformance
