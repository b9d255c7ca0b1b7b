// The message file "UTMESSAG.DAT" compiled from the message source: one record per
// message code from 1 to the highest, the continuation lines of longer messages
// behind them, and the rules that keep each message showable where it is shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kit/file_image.h"
#include "kit/toml_source.h"

namespace kit {

// Codes that program initialisation copies into the message cache; the cache keeps one
// record per code, so these messages must fit one line.
constexpr int kCachedMessages[] = {62};

// The wording of codes the source leaves out: the framework's own fall-back text.
constexpr std::string_view kMessageGapText = "Please refer to manual for error description.";

constexpr int kHighestMessageCode = 32767;

std::optional<FileImage> compile_messages(const Source& source, std::string& error);

}  // namespace kit
