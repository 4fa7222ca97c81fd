#pragma once

#include "common/FileError.h"

namespace markora {

// A failure of saving or copying the picture. The file the picture is saved to
// fails with the same error as any file, so the save shows one kind of message
// whichever step failed.
using ExportError = FileError;

} // namespace markora
