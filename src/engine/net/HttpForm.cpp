/*
 * Collects form fields in call order and joins them into a URL-encoded body; one binary field is
 * enough to make the whole form multipart.
 */
#include "engine/net/HttpForm.h"

#include "engine/net/UrlEscape.h"

#include <algorithm>

namespace engine {

HttpForm& HttpForm::AddField(std::string name, std::string value) {
    _fields.push_back(HttpFormField{std::move(name), std::move(value), false, {}, {}});
    return *this;
}

HttpForm& HttpForm::AddField(std::string name, int value) {
    return AddField(std::move(name), std::to_string(value));
}

HttpForm& HttpForm::AddBinaryData(std::string name, std::vector<std::uint8_t> data, std::string fileName,
                                  std::string mimeType) {
    // Building the string from an iterator range keeps zero bytes, which a C-string conversion
    // would cut at.
    _fields.push_back(HttpFormField{std::move(name), std::string(data.begin(), data.end()), true,
                                    std::move(fileName), std::move(mimeType)});
    return *this;
}

bool HttpForm::IsMultipart() const {
    return std::any_of(_fields.begin(), _fields.end(), [](const HttpFormField& f) { return f.binary; });
}

std::string HttpForm::UrlEncoded() const {
    std::string out;
    for (const HttpFormField& field : _fields) {
        // Once a field is written, out holds at least its '=', so even a first field with an empty
        // name is followed by a separator.
        if (!out.empty()) out += '&';
        out += EscapeURL(field.name);
        out += '=';
        out += EscapeURL(field.value);
    }
    return out;
}

}  // namespace engine
