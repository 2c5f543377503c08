#pragma once
// Composing a mail in the system's mail program and checking addresses.

#include <string>
#include <string_view>

namespace quorin {

class EmailUtil {
public:
    // Opens the mailto URL of MailtoUrl with the system (no shell). False when nothing could open it.
    static bool Send(std::string_view toEmail, std::string_view subject, std::string_view body);

    // "mailto:" + to + "?subject=" + subject + "&body=" + body with every part percent-encoded
    // (RFC 6068, UTF-8): the address keeps letters, digits, "-._~!$'()*+,:@"; subject and body keep
    // only letters, digits and "-._~". Line breaks in the body become CR LF (%0D%0A); in the subject,
    // where a header cannot hold them, a space.
    static std::string MailtoUrl(std::string_view toEmail, std::string_view subject, std::string_view body);

    // False for an empty text; otherwise whether the text, trimmed of surrounding white space,
    // matches ^([0-9a-zA-Z]([-.\w]*[0-9a-zA-Z])*@([0-9a-zA-Z][-\w]*[0-9a-zA-Z]\.)+[a-zA-Z]{2,9})$
    // (\w: Unicode letters, digits and underscore). Text that is not UTF-8 is no address.
    static bool IsEmail(std::string_view email);
};

}  // namespace quorin
