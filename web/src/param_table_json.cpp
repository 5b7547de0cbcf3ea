/*
 * Builds the JSON parameter array the page reads by appending to one string, with one object per
 * record in index order. appendJsonString escapes quotes, backslashes and control bytes, and
 * appendNumber prints floats so that they read back exactly.
 */
#include "web/src/param_table_json.h"

#include <cstdio>

namespace plumora::web {
namespace {

void appendNumber(std::string& out, float value) {
  char text[32];
  // %.9g gives nine significant digits, which is enough for any float: 0.1f prints as 0.100000001.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  out += text;
}

}  // namespace

void appendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string paramTableJson(const CFFGLPluginManager& records) {
  std::string out = "[";
  for (std::uint32_t i = 0; i < records.numParams(); ++i) {
    const FFGLParamRecord& record = *records.paramRecord(i);
    if (i > 0) out += ",";
    out += "{\"index\":" + std::to_string(i) + ",\"name\":";
    appendJsonString(out, record.name);
    out += ",\"kind\":\"";
    out += ffParamTypeName(record.hostType);
    out += "\",\"group\":";
    appendJsonString(out, record.group);
    out += ",\"default\":";
    appendNumber(out, record.defaultValue);
    out += ",\"defaultText\":";
    appendJsonString(out, record.defaultText);
    out += ",\"min\":";
    appendNumber(out, record.min);
    out += ",\"max\":";
    appendNumber(out, record.max);
    out += ",\"labels\":[";
    // Only option records list labels; every other kind gets an empty array.
    if (record.hostType == FF_TYPE_OPTION) {
      for (std::size_t e = 0; e < record.elements.size(); ++e) {
        if (e > 0) out += ",";
        appendJsonString(out, record.elements[e].name);
      }
    }
    out += "]}";
  }
  out += "]";
  return out;
}

}  // namespace plumora::web
