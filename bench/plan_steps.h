// The steps of a plan of IOBASE (bench/iobase.cpp, bench/plans.sh) taken
// apart in place, for IOBASE and RAWIO alike: one step a line (CR LF or
// LF), fields split by single blanks. Freestanding, so that IOBASE.EXE
// builds with it for DOS.
#pragma once

namespace steps {

// One step: its kind letter and up to three fields, each NUL-terminated
// (empty when the line has fewer).
struct Step {
    char kind;
    char* path;
    char* third;
    char* fourth;
};

// The field after the one at `s`, with the blank before it made a NUL.
inline char* next_field(char* s) {
    while (*s && *s != ' ') ++s;
    if (*s) *s++ = '\0';
    return s;
}

// Takes apart the line at `line` into `step` and gives back the next line;
// the end of the plan (a NUL) is reached when that is empty.
inline char* take_step(char* line, Step& step) {
    char* end = line;
    while (*end && *end != '\n') ++end;
    char* after = *end ? end + 1 : end;
    *end = '\0';
    if (end > line && end[-1] == '\r') end[-1] = '\0';
    step.kind = line[0];
    step.path = next_field(line);
    step.third = next_field(step.path);
    step.fourth = next_field(step.third);
    return after;
}

}  // namespace steps
