#pragma once
// The fields of a web form to POST, kept in the order they were added. Text fields only: sent URL-encoded
// ("application/x-www-form-urlencoded", escaped with EscapeURL). With at least one binary field the whole
// form goes as "multipart/form-data", still in order.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct HttpFormField {
    std::string name;
    std::string value;  // the text, or the raw bytes of a binary field
    bool binary = false;
    std::string fileName;  // binary fields: the part's file name
    std::string mimeType;  // binary fields: the part's content type
};

class HttpForm {
public:
    HttpForm& AddField(std::string name, std::string value);
    HttpForm& AddField(std::string name, int value);  // as decimal text
    HttpForm& AddBinaryData(std::string name, std::vector<std::uint8_t> data,
                            std::string fileName = "file.dat",
                            std::string mimeType = "application/octet-stream");

    const std::vector<HttpFormField>& Fields() const { return _fields; }
    bool Empty() const { return _fields.empty(); }
    bool IsMultipart() const;
    // name=value pairs joined by "&", names and values escaped with EscapeURL.
    std::string UrlEncoded() const;

private:
    std::vector<HttpFormField> _fields;
};

}  // namespace engine
