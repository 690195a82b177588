// The wording of MENUGEN's hints about the files it reads, for every host
// program that reads a forum log as MENUGEN does (MENUGEN itself and
// menugen-init): a file in UTF-8 rather than Shift-JIS, a log with Linux
// line ends, each with the command that mends it, one paragraph a folder.
// Host-only header.
#pragma once

#include <string>
#include <vector>

#include "platform/host/host_hints.h"

namespace menugen_hints {

// The files of `files` by host folder, each folder in the order its first
// file came.
std::vector<std::vector<dos::host::NamedFile>> by_folder(const std::vector<dos::host::NamedFile>& files);

// A paragraph on the UTF-8 files of one folder (by_folder), with the
// menugen-sjis line that converts them.
std::string utf8_paragraph(const std::vector<dos::host::NamedFile>& group);

// A paragraph on the logs of one folder whose lines end in a bare line
// feed, with the sed line that gives them CR LF line ends.
std::string lf_paragraph(const std::vector<dos::host::NamedFile>& group);

// A line feed that no carriage return stands before: the scanner takes the
// byte before it for the carriage return of CR LF.
bool has_bare_line_feed(const std::string& bytes);

}  // namespace menugen_hints
