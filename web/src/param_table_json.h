// The parameter table as the page reads it: one JSON array, in host order, of what a host learns
// through its parameter queries (name, kind, default, range, group, option labels).
#pragma once

#include <string>

#include "platform/ffgl_plugin_manager.h"

namespace plumora::web {

// [{"index":0,"name":"Line 1","kind":"text","group":"Text","default":0,"defaultText":"HIGH RISK",
//   "min":0,"max":1,"labels":[]}, ...]. Kinds: number, option, toggle, event, text, file, red,
// green, blue. Numbers are written with 9 significant digits, so a float reads back exactly.
std::string paramTableJson(const CFFGLPluginManager& records);

// Appends `text` as a JSON string literal (quotes, escapes; UTF-8 passes through).
void appendJsonString(std::string& out, const std::string& text);

}  // namespace plumora::web
