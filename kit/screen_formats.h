// The screen format file "%4sSCFM.DAT" compiled from the form sources: for each
// program its header record and its forms' items (frame, fields, value checks, repeat
// positions, look-up definitions), sorted by (program, 0, form), and behind the
// highest item one directory record for every eight programs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/dictionary.h"
#include "kit/file_image.h"
#include "kit/toml_source.h"

namespace kit {

std::optional<FileImage> compile_screen_formats(const std::vector<const Source*>& sources,
                                                const Dictionary& dictionary, const std::string& module,
                                                std::string& error);

}  // namespace kit
