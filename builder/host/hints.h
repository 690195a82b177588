// MENUGEN's own hints on a terminal (platform/host/host_hints.h): the
// keywords a run found empty, the logs it could not open, and the files it
// read in UTF-8 or with Linux line ends, each with the line that mends it.
// Host-only header.
#pragma once

#include "platform/host/host_hints.h"

extern const dos::host::HintWording menugen_hint_wording;
