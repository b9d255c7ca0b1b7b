// The print layout file "%4s%2sPL.DAT" compiled from the layout sources: for each
// report its header record, and for each section its header, its repeat record and
// its texts, fills and fields line by line, sorted by (program, report, section,
// line, kind).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/dictionary.h"
#include "kit/file_image.h"
#include "kit/toml_source.h"

namespace kit {

std::optional<FileImage> compile_print_layouts(const std::vector<const Source*>& sources,
                                               const Dictionary& dictionary, const std::string& module,
                                               std::string& error);

}  // namespace kit
