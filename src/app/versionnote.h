#pragma once

// The version note lives with the code that reads it, in src/platform/.

#include "platform/versionnote.h"

namespace quorvan::app {
using platform::kVersionNoteName;
using platform::kVersionNoteType;
using platform::kVersionSection;
using platform::TVersionNote;
}  // namespace quorvan::app
