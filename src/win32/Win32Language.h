#pragma once

#include "text/Language.h"

namespace vexo {

// The language of the user's Windows (its display language): French and
// German get theirs, every other one Dutch. VEXO_LANGUAGE (nl, fr, de)
// overrides it, for support and tests.
text::Language DisplayLanguage();

}  // namespace vexo
