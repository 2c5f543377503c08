/*
 * Sends signed reports to a back end and passes purchases on to the attribution and social SDKs as
 * well. A report starts in NewReport and gets its own fields; BuildForm then adds the common
 * fields and the signature, and Post_ sends the result. A timer repeats a post that got no answer,
 * and also a login that has no attribution id yet. The field list and signing buffers are shared,
 * so one report must be built before the next is started.
 */
#include "analytics/VelmoAnaly.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <random>

#include "analytics/AnalyticsServices.h"
#include "config/ID.h"
#include "core/Log.h"
#include "data/crypto/HashUtil.h"
#include "engine/net/HttpClient.h"
#include "engine/net/UrlEscape.h"
#include "framework/loop/Timer.h"
#include "platform/analytics/IAttributionSdk.h"
#include "platform/analytics/ISocialSdk.h"

namespace torqly {
namespace {

struct State {
    // Separate from domain because an empty domain is also a finished result that need not be read
    // again.
    bool domainRead = false;
    std::string domain;
    VelmoAnaly::Fields _dic;
    std::string _sbForm;
    std::vector<std::string> _formKeyList;
    std::function<std::int32_t(std::int32_t, std::int32_t)> random;
    std::function<std::int64_t()> clock;
    bool warnedUnreachable = false;
};

State& S() {
    static State state;
    return state;
}

std::int32_t Random(std::int32_t min, std::int32_t maxExclusive) {
    if (S().random) return S().random(min, maxExclusive);
    static std::mt19937 rng{std::random_device{}()};
    // The distribution includes both ends, so the exclusive maximum is lowered by one.
    return std::uniform_int_distribution<std::int32_t>(min, maxExclusive - 1)(rng);
}

std::int64_t UnixNow() {
    if (S().clock) return S().clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Fixed point with 6 decimals, in the C locale whatever the player's locale says.
std::string Fixed6(float value) {
    // The largest float needs 47 characters here: a sign, 39 digits, the point and 6 decimals. As
    // an example, 4.99 gives "4.990000".
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

std::string TextForm(const VelmoAnaly::Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    const auto& bytes = std::get<std::vector<std::uint8_t>>(v);
    return std::string(bytes.begin(), bytes.end());
}

// Changes only ASCII letters and leaves other bytes alone, so the signature does not depend on the
// locale.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The report's own fields come first; the scratch map is emptied for each report.
VelmoAnaly::Fields& NewReport() {
    // The caller gets the shared list itself, so a second call would empty a report that is still
    // being filled.
    S()._dic.clear();
    return S()._dic;
}

}  // namespace

const std::string& VelmoAnaly::DOMAIN() {
    State& s = S();
    if (!s.domainRead) {
        s.domain = ID::VELMO_ANA_URL_;
        // The report paths begin with "/", so a slash left at the end would be doubled.
        while (!s.domain.empty() && s.domain.back() == '/')
            s.domain.pop_back();
        s.domainRead = true;
    }
    return s.domain;
}

std::string VelmoAnaly::afid() {
    auto* attribution = AnalyticsServices::attribution();
    return attribution ? attribution->GetAttributionId() : std::string();
}

void VelmoAnaly::UserLogin_(const std::string& idfa, const std::string& user_id, std::int32_t version) {
    std::string id = afid();
    if (id.empty()) {
        // Without an id the login is put off by RETRY_SECONDS and tried again until there is one.
        // The lambda copies the arguments because the references may be gone by then.
        quorin::Timer::Pop()
            ->Delay(RETRY_SECONDS)
            ->Action([idfa, user_id, version] { UserLogin_(idfa, user_id, version); })
            ->Execute();
        return;
    }
    Fields& f = NewReport();
    f.emplace_back("af_id", id);
    f.emplace_back("idfa", idfa);
    f.emplace_back("version", version);
    Post_(DOMAIN() + "/api/login", BuildForm(f), nullptr);
}

void VelmoAnaly::PurchaseWorth_(std::int32_t type, float worth, float revenue, const std::string& purchase_id,
                                const std::string& purchase_name) {
    // Formatted once, so the back end and the attribution events carry the same text.
    std::string revenueText = Fixed6(revenue);
    Fields& f = NewReport();
    // Unlike the login, this does not wait for an id; af_id is empty while there is none.
    f.emplace_back("af_id", afid());
    f.emplace_back("type", type);
    f.emplace_back("revenue", revenueText);
    f.emplace_back("worth", Fixed6(worth));
    f.emplace_back("purchase_id", purchase_id);
    f.emplace_back("purchase_name", purchase_name);
    Post_(DOMAIN() + "/api/purchase_worth", BuildForm(f), nullptr);
    // The back end has its report by this point whatever the social state; only the SDK events
    // below depend on the flag.
    if (!AnalyticsServices::IsSocialInited()) return;
    if (auto* attribution = AnalyticsServices::attribution()) {
        std::map<std::string, std::string> purchase = {
            {"af_currency", "USD"}, {"af_revenue", revenueText}, {"af_quantity", "1"}};
        attribution->SendEvent("af_purchase", &purchase);
        std::map<std::string, std::string> test = {{"fb_revenue", revenueText}};
        attribution->SendEvent("fb_test_purchase", &test);
    }
    if (auto* social = AnalyticsServices::social()) social->LogPurchase(revenue, "USD");
}

void VelmoAnaly::ABTestTag_(std::int32_t test_no, const std::string& test_name, const std::string& test_group,
                            const std::string& test_group_name) {
    Fields& f = NewReport();
    f.emplace_back("af_id", afid());
    f.emplace_back("test_no", std::to_string(test_no));
    f.emplace_back("test_name", test_name);
    f.emplace_back("test_group", test_group);
    f.emplace_back("test_group_name", test_group_name);
    Post_(DOMAIN() + "/api/ab_test_tag", BuildForm(f), nullptr);
}

// Sorts app_key behind all other names: af_id, app_key, bundle_id become af_id, bundle_id,
// app_key. Two equal names give false, as the sort requires.
bool VelmoAnaly::FormKeyCompare_(const std::string& s1, const std::string& s2) {
    bool app1 = s1 == "app_key", app2 = s2 == "app_key";
    if (app1 != app2) return app2;
    return s1 < s2;  // std::string compares bytes: ordinal order
}

// Hashes the sorted name=value pairs, joined with "&" and followed directly by the secret, all in
// lower case. With the fields b=X, app_key=K and a=1 and the secret S, the hashed text is
// "a=1&b=x&app_key=ks".
std::string VelmoAnaly::Sign(const Fields& fields, const std::string& secret) {
    State& s = S();
    s._formKeyList.clear();
    for (const auto& [name, value] : fields)
        s._formKeyList.push_back(name);
    std::stable_sort(s._formKeyList.begin(), s._formKeyList.end(), FormKeyCompare_);
    s._sbForm.clear();
    for (std::size_t i = 0; i < s._formKeyList.size(); ++i) {
        const std::string& name = s._formKeyList[i];
        // Takes the first field of that name, so names must be unique within a report: a repeated
        // one would be signed twice with the first value.
        auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
        if (i > 0) s._sbForm += '&';
        s._sbForm += engine::EscapeURL(name);
        s._sbForm += '=';
        s._sbForm += engine::EscapeURL(TextForm(it->second));
    }
    s._sbForm += secret;
    // Lower-casing comes after escaping, so it covers the hex digits of the escapes too.
    std::string signature = HashUtil::GetMD5Hash(Lower(s._sbForm));
    // The input holds the secret: it does not stay in the shared buffer.
    std::fill(s._sbForm.begin(), s._sbForm.end(), '\0');
    s._sbForm.clear();
    return signature;
}

std::string VelmoAnaly::Getbundle_id() {
    return BUNDLE_ID;
}

// Appends to the caller's list, so the four common fields are signed along with the report's own;
// only the signature stays outside the signed text. Call it once per report, or the common fields
// would be there twice.
engine::HttpForm VelmoAnaly::BuildForm(Fields& fields) {
    fields.emplace_back("app_key", ID::VELMO_ANA_KEY_);
    fields.emplace_back("bundle_id", Getbundle_id());
    // The upper bound is exclusive, so the nonce runs from 100000 to 999999998.
    fields.emplace_back("nonce", Random(100000, 999999999));
    fields.emplace_back("timestamp", std::to_string(UnixNow()));
    engine::HttpForm form;
    for (const auto& [name, value] : fields) {
        if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&value)) {
            form.AddBinaryData(name, *bytes);
        } else {
            form.AddField(name, TextForm(value));
        }
    }
    form.AddField("signature", Sign(fields, ID::VELMO_ANA_SECRET_));
    return form;
}

void VelmoAnaly::Post_(const std::string& url, engine::HttpForm form,
                       std::function<void(bool, const std::string&)> onCompletion) {
    DoPost_(url, std::move(form), std::move(onCompletion));
}

void VelmoAnaly::DoPost_(const std::string& url, engine::HttpForm form,
                         std::function<void(bool, const std::string&)> onCompletion) {
    if (DOMAIN().empty()) return;  // no back end configured: offline by design
    // Shared with the callback, which outlives this call and may need the form for a repeat.
    auto shared = std::make_shared<engine::HttpForm>(std::move(form));
    engine::HttpClient::Default().Post(
        url, *shared,
        [url, shared, onCompletion](const engine::HttpResponse& r) {
            // Status 0 is taken as no answer and leads to a repeat. Any other status, even 500,
            // ends the repeats and reaches onCompletion.
            if (r.status == 0) {
                // Players are often offline: one warning per run, then quiet re-posts.
                if (!S().warnedUnreachable) {
                    S().warnedUnreachable = true;
                    engine::Log::Warning(
                        "<color=green>[VelmoAnalytics]</color>: back end not reachable, "
                        "posts are repeated until it answers");
                }
                // The finished form is sent again, so nonce, timestamp and signature stay those of
                // the first attempt. onCompletion is not run until an answer comes.
                quorin::Timer::Pop()
                    ->Delay(RETRY_SECONDS)
                    ->Action([url, shared, onCompletion] { DoPost_(url, *shared, onCompletion); })
                    ->Execute();
                return;
            }
            // Success takes status 200, no error and a body that is not empty.
            bool ok = r.error.empty() && !r.Text().empty() && r.status == 200;
            // Logs only the last part of the path, such as "/login" for "/api/login".
            Log_(url.substr(url.rfind('/')) + " answered " + std::to_string(r.status));
            if (onCompletion) onCompletion(ok, ok ? r.Text() : r.error);
        },
        TIMEOUT);
}

void VelmoAnaly::Log_(const std::string& info) {
    engine::Log::Info("<color=green>[VelmoAnalytics]</color>:" + info);
}

void VelmoAnaly::SetRandomSource(std::function<std::int32_t(std::int32_t, std::int32_t)> random) {
    S().random = std::move(random);
}

void VelmoAnaly::SetClock(std::function<std::int64_t()> unixSeconds) {
    S().clock = std::move(unixSeconds);
}

void VelmoAnaly::ResetForTests() {
    // Also forgets the cached domain, so the next DOMAIN() call reads the configuration again, and
    // brings back the real clock and random source.
    S() = State{};
}

}  // namespace torqly
