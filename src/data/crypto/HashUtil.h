#pragma once
// MD5 and SHA-1 digests of text as upper-case hexadecimal (the back end's request signature uses MD5).

#include <string>
#include <string_view>

namespace torqly {

class HashUtil {
public:
    // 32 upper-case hexadecimal digits of the MD5 of the text's UTF-8 bytes; "" after a logged failure.
    static std::string GetMD5Hash(std::string_view str);
    // 40 upper-case hexadecimal digits of the SHA-1; "" after a logged failure.
    static std::string GetSHA1Hash(std::string_view str);

private:
    friend struct HashUtilTestPeer;
    // Never throws: a failure logs "[HashUtil] [GetHash] {error}" and gives "".
    static std::string GetHash(std::string_view algorithm, std::string_view str);
};

}  // namespace torqly
