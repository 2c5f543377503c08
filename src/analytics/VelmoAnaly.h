#pragma once
// Client of the maker's analytics back end: three fire-and-forget reports (device login,
// purchase worth, A/B-test tag), each a POST of its fields plus four common fields and an MD5
// signature over all of them and the shared secret. A post that gets no answer at all (status 0:
// offline, time-out) is sent again, identical, every RETRY_SECONDS until some answer comes.
// An empty back-end address turns the network part off: nothing is sent, nothing logged.
// Class-wide; main thread: the scratch map, buffer and list are shared by all reports.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/net/HttpForm.h"
#include "engine/net/HttpRequest.h"

namespace torqly {

class VelmoAnaly {
public:
    static constexpr double TIMEOUT = 20;      // s for one post
    static constexpr float RETRY_SECONDS = 5;  // s between posts that got no answer, and login tries
    static constexpr const char* BUNDLE_ID = "com.torqly.app";

    // The back end's base URL, read from ID::VELMO_ANA_URL_ at first use.
    static const std::string& DOMAIN();
    // The attribution service's device id; "" while it has none.
    static std::string afid();

    // Waits (retrying every RETRY_SECONDS) until the attribution service knows the device, then
    // posts "/api/login". user_id is not sent.
    static void UserLogin_(const std::string& idfa, const std::string& user_id, std::int32_t version);
    // Posts "/api/purchase_worth"; with the social service up, also tells the attribution and the
    // social services about the purchase.
    static void PurchaseWorth_(std::int32_t type, float worth, float revenue, const std::string& purchase_id,
                               const std::string& purchase_name);
    static void ABTestTag_(std::int32_t test_no, const std::string& test_name, const std::string& test_group,
                           const std::string& test_group_name);

    // Sources of the common fields; for tests and reproducible runs. random(min, maxExclusive).
    static void SetRandomSource(std::function<std::int32_t(std::int32_t, std::int32_t)> random);
    static void SetClock(std::function<std::int64_t()> unixSeconds);
    // Forgets DOMAIN, the sources, the warning state; for tests.
    static void ResetForTests();

    // The field order of the signature: "app_key" after every other name, the others in
    // ascending ordinal order. True when s1 goes before s2.
    static bool FormKeyCompare_(const std::string& s1, const std::string& s2);

    using Value = std::variant<std::string, std::int32_t, std::vector<std::uint8_t>>;
    using Fields = std::vector<std::pair<std::string, Value>>;
    // The signature of a field list under a secret (the form builder's rule), for checks.
    static std::string Sign(const Fields& fields, const std::string& secret);

private:
    static std::string Getbundle_id();
    static engine::HttpForm BuildForm(Fields& fields);
    static void Post_(const std::string& url, engine::HttpForm form,
                      std::function<void(bool, const std::string&)> onCompletion);
    static void DoPost_(const std::string& url, engine::HttpForm form,
                        std::function<void(bool, const std::string&)> onCompletion);
    static void Log_(const std::string& info);
};

}  // namespace torqly
