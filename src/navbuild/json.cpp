/*
 * Turns JSON text into a tree of Json values by recursive descent. A single cursor moves through
 * the text; value() looks at the next character and hands over to the routine for that kind, and
 * the object and array routines call value() again for their members. A failure records offset and
 * message once, where it happens, and the false result passes up unchanged to parseJson. The tree
 * owns its strings, so the text is needed only during the parse.
 */
#include "navbuild/json.h"

#include <cstdlib>

namespace cw::navbuild {

// The pointer leads into this object's own map and lasts only as long as that entry does.
const Json* Json::get(const std::string& key) const {
    if (type != Type::Object) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &it->second;
}

namespace {

class Parser {
public:
    Parser(std::string_view t, JsonError& e) : text_(t), err_(e) {}

    // out must be freshly made: null and false leave its defaults standing, and strings are
    // appended to.
    bool value(Json& out, int depth) {
        // Each level of nesting uses stack, so depth is bounded. The root is at 0; a value inside
        // 65 nested arrays would be at 65 and is refused.
        if (depth > 64) return fail("nesting too deep");
        ws();
        if (pos_ >= text_.size()) return fail("unexpected end");
        char c = text_[pos_];
        if (c == '{') return objectValue(out, depth);
        if (c == '[') return arrayValue(out, depth);
        if (c == '"') {
            out.type = Json::Type::String;
            return stringValue(out.string);
        }
        if (c == 't' || c == 'f' || c == 'n') return word(out);
        return numberValue(out);
    }

    bool atEnd() {
        ws();
        return pos_ == text_.size();
    }
    bool fail(const std::string& m) {
        // The offset is wherever the cursor stands, so callers leave it at the place worth
        // reporting.
        err_.offset = pos_;
        err_.message = m;
        return false;
    }

private:
    void ws() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t'))
            ++pos_;
    }
    bool objectValue(Json& out, int depth) {
        out.type = Json::Type::Object;
        ++pos_;
        ws();
        // The empty object is settled here, because the loop insists on a key. That also makes a
        // comma before the closing brace an error.
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            ws();
            std::string key;
            if (pos_ >= text_.size() || text_[pos_] != '"') return fail("expected a key");
            if (!stringValue(key)) return false;
            ws();
            if (pos_ >= text_.size() || text_[pos_] != ':') return fail("expected ':'");
            ++pos_;
            Json v;
            if (!value(v, depth + 1)) return false;
            // When a key occurs twice, the later value replaces the earlier one.
            out.object[key] = std::move(v);
            ws();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return fail("expected ',' or '}'");
        }
    }
    bool arrayValue(Json& out, int depth) {
        out.type = Json::Type::Array;
        ++pos_;
        ws();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            out.array.emplace_back();
            // The element is filled in place. Nested calls grow only their own arrays, so the
            // reference from back() holds.
            if (!value(out.array.back(), depth + 1)) return false;
            ws();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return fail("expected ',' or ']'");
        }
    }
    // Entered with the cursor on the opening quote and left just after the closing one. Keys and
    // string values both come through here.
    bool stringValue(std::string& out) {
        ++pos_;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') return true;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (pos_ >= text_.size()) break;
            char e = text_[pos_++];
            switch (e) {
                case 'n': out.push_back('\n'); break;
                case 't': out.push_back('\t'); break;
                case 'r': out.push_back('\r'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'u': {
                    // Four digits must remain before substr takes them, or a shorter piece would
                    // be read as a whole code.
                    if (pos_ + 4 > text_.size()) return fail("bad \\u escape");
                    // Copied into a string because strtoul needs a terminating zero, which a view
                    // does not have.
                    unsigned cp = static_cast<unsigned>(std::strtoul(std::string(text_.substr(pos_, 4)).c_str(), nullptr, 16));
                    pos_ += 4;
                    // UTF-8; surrogate pairs are kept as two code points (names only).
                    if (cp < 0x80) out.push_back(static_cast<char>(cp));
                    else if (cp < 0x800) {
                        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
                        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
                    } else {
                        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
                        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
                        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
                    }
                    break;
                }
                // Covers the quote, the backslash and the slash, which stand for themselves.
                default: out.push_back(e); break;
            }
        }
        return fail("unterminated string");
    }
    bool word(Json& out) {
        auto take = [&](std::string_view w) {
            // Only the word's own letters are compared. In "truex" the word is taken, and the x
            // then fails in whichever routine expects a comma, a bracket or the end.
            if (text_.substr(pos_, w.size()) != w) return false;
            pos_ += w.size();
            return true;
        };
        if (take("true")) {
            out.type = Json::Type::Bool;
            out.boolean = true;
            return true;
        }
        if (take("false")) {
            out.type = Json::Type::Bool;
            return true;
        }
        // A fresh Json already has type Null, so nothing needs setting.
        if (take("null")) return true;
        return fail("unknown word");
    }
    bool numberValue(Json& out) {
        size_t start = pos_;
        // First gathers the run of characters a number may hold, then lets strtod judge it. "1-2"
        // is gathered whole, but strtod stops after the 1, so it is refused.
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E') ++pos_;
            else break;
        }
        if (pos_ == start) return fail("unexpected character");
        std::string num(text_.substr(start, pos_ - start));
        char* end = nullptr;
        out.type = Json::Type::Number;
        out.number = std::strtod(num.c_str(), &end);
        if (end != num.c_str() + num.size()) {
            // Moved back so that the error offset points at the start of the number rather than
            // past it.
            pos_ = start;
            return fail("bad number");
        }
        return true;
    }

    std::string_view text_;
    JsonError& err_;
    size_t pos_ = 0;
};

}  // namespace

std::optional<Json> parseJson(std::string_view text, JsonError& error) {
    Parser p(text, error);
    Json root;
    if (!p.value(root, 0)) return std::nullopt;
    // One value must fill the whole text apart from white space, so "1 2" is refused at the 2.
    // error is written only on failure.
    if (!p.atEnd()) {
        p.fail("text after the value");
        return std::nullopt;
    }
    return root;
}

}  // namespace cw::navbuild
