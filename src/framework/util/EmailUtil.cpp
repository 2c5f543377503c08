#include "framework/util/EmailUtil.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <memory>

#include "engine/Application.h"
#include "framework/util/Log.h"
#include "framework/util/Utf8.h"

namespace quorin {
namespace {

// The address expression with its local part written as [0-9a-zA-Z]([-.\w]*[0-9a-zA-Z])? : the
// same language as ([-.\w]*[0-9a-zA-Z])*, without the nested repetition that makes a failing match
// backtrack exponentially on long local parts.
constexpr std::string_view EMAIL_PATTERN =
    R"(^([0-9a-zA-Z]([-.\w]*[0-9a-zA-Z])?@([0-9a-zA-Z][-\w]*[0-9a-zA-Z]\.)+[a-zA-Z]{2,9})$)";

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

const pcre2_code* EmailRegex() {
    static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* compiled =
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(EMAIL_PATTERN.data()), EMAIL_PATTERN.size(),
                          PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
        if (!compiled) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(error, message, sizeof message);
            Log::E("EmailUtil", "cannot compile the address pattern: " +
                                    std::string(reinterpret_cast<const char*>(message)));
        }
        return std::unique_ptr<pcre2_code, CodeDeleter>(compiled);
    }();
    return code.get();
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Trims Unicode white space at both ends.
std::string_view Trim(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t next = begin;
        if (!IsWhiteSpace(Utf8::DecodeAt(s, next))) break;
        begin = next;
    }
    std::size_t end = begin;
    for (std::size_t i = begin; i < s.size();) {
        bool white = IsWhiteSpace(Utf8::DecodeAt(s, i));
        if (!white) end = i;
    }
    return s.substr(begin, end - begin);
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void AppendEscaped(std::string& out, unsigned char c) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(HEX[c >> 4]);
    out.push_back(HEX[c & 0xF]);
}

void AppendAddress(std::string& out, std::string_view address) {
    constexpr std::string_view KEPT = "!$'()*+,:@";
    for (char ch : address) {
        auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c) || KEPT.find(ch) != std::string_view::npos)
            out.push_back(ch);
        else
            AppendEscaped(out, c);
    }
}

// Percent-encodes a header value; every line break (CR LF, CR or LF) becomes lineBreak.
void AppendValue(std::string& out, std::string_view value, std::string_view lineBreak) {
    for (std::size_t i = 0; i < value.size(); ++i) {
        auto c = static_cast<unsigned char>(value[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
            out.append(lineBreak);
        } else if (IsUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            AppendEscaped(out, c);
        }
    }
}

}  // namespace

std::string EmailUtil::MailtoUrl(std::string_view toEmail, std::string_view subject, std::string_view body) {
    std::string url = "mailto:";
    url.reserve(url.size() + toEmail.size() + 3 * (subject.size() + body.size()) + 16);
    AppendAddress(url, toEmail);
    url.append("?subject=");
    AppendValue(url, subject, "%20");
    url.append("&body=");
    AppendValue(url, body, "%0D%0A");
    return url;
}

bool EmailUtil::Send(std::string_view toEmail, std::string_view subject, std::string_view body) {
    return engine::Application::OpenURL(MailtoUrl(toEmail, subject, body));
}

bool EmailUtil::IsEmail(std::string_view email) {
    if (email.empty()) return false;
    const pcre2_code* code = EmailRegex();
    if (!code) return false;
    std::string_view text = Trim(email);
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> match(
        pcre2_match_data_create_from_pattern(code, nullptr));
    if (!match) return false;
    // Negative results are errors (not UTF-8, limits): no address either way.
    int rc =
        pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, match.get(), nullptr);
    return rc > 0;
}

}  // namespace quorin
