// A help file ("UTILHELP.DAT" or "%4sHELP.DAT") compiled from a help source: one
// record per text line, in the order of the 7-byte help key, the first line of each
// text carrying its line count.
#pragma once

#include <optional>
#include <string>

#include "kit/file_image.h"
#include "kit/toml_source.h"

namespace kit {

std::optional<FileImage> compile_help(const Source& source, std::string& error);

}  // namespace kit
