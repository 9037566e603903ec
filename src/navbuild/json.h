// A small JSON reader for the geography and magnetic-model sources
// (TopoJSON, the WMM coefficient file). Errors carry the byte offset.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cw::navbuild {

struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0.0;
    std::string string;
    std::vector<Json> array;
    std::map<std::string, Json> object;

    const Json* get(const std::string& key) const;  // nullptr when absent or not an object
    bool isNumber() const { return type == Type::Number; }
    bool isArray() const { return type == Type::Array; }
};

struct JsonError {
    size_t offset = 0;
    std::string message;
};

std::optional<Json> parseJson(std::string_view text, JsonError& error);

}  // namespace cw::navbuild
