// Failures travel as message texts: a function that can fail returns its
// message, or none on success; the caller decides to alert, stop or quit.
#pragma once
#include <optional>
#include <string>

using Message = std::optional<std::string>;
