// What MENUGEN's run notes for its own hints on a terminal (platform/hints.h):
// the topics of its notes, which its host side words (builder/host/hints.cpp).
#pragma once

#include <stdint.h>

enum class MenugenNote : uint8_t {
    // The keywords a run needs and found empty, as a blank-separated list
    // ("@GLOGCFG0 @GLOGPTN0").
    unset_keywords,
    // A forum log: the text is its path, the file the log when it could be
    // opened.
    forum_log,
    // A setting the keyword file left empty took the value of an
    // environment variable: the keyword, a blank and the variable
    // ("@TMPDIR TMP").
    from_environment,
    // The values of @TMPDIR and @SPLITCFG as a run that uses them has them:
    // every full build and rebuild writes @TMPDIR into its tool block, and
    // split mode names the per-forum menu files by @SPLITCFG.
    tmpdir,
    splitcfg,
};
