// Shift-JIS (code page 932) text shown on the user's terminal, and the
// Shift-JIS rules the host tools check bytes against. Host-only.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// A lead byte of a Shift-JIS double-byte character.
bool is_sjis_lead(unsigned char c);

// True when every byte of `bytes` is a single-byte character of code page
// 932 or part of a whole double-byte character. A lead byte at the very end
// is no character. On false, `bad_at` (when given) is the offset of the
// first byte that is no character.
bool valid_sjis(std::string_view bytes, size_t* bad_at = nullptr);

// The encoding of the terminal as the locale names it (setlocale(LC_ALL, "")
// must have run), for example "UTF-8".
std::string terminal_codeset();

// `sjis` converted to the terminal's encoding. A byte that is no character,
// or a character the terminal's encoding has no room for, is shown as '?'.
std::string to_terminal(std::string_view sjis);

// Text in the terminal's encoding with every control character (C0, DEL
// and C1, a tab and an escape among them) and every byte that is no
// character shown as '?', so that nothing a file holds moves the cursor,
// changes colours or titles, or makes the terminal answer.
std::string printable(std::string_view terminal_text);

// `sjis` as a terminal shows it: to_terminal, then printable.
std::string shown(std::string_view sjis);

}  // namespace tools
