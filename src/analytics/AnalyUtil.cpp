/*
 * Brings the three Log overloads together in Send, which checks that the social service is up,
 * shortens the name and passes the event to both SDKs. JSON events are first flattened into the
 * shared _dic_ss, and Send copies the text map into the shared _fb_dic for the social call. Both
 * are emptied before they are filled, so nothing carries over between events.
 */
#include "analytics/AnalyUtil.h"

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsServices.h"
#include "platform/analytics/IAttributionSdk.h"
#include "platform/analytics/ISocialSdk.h"

namespace torqly {
namespace {

struct Scratch {
    AnalyUtil::TextMap _dic_ss;
    nlohmann::json _fb_dic = nlohmann::json::object();
};

Scratch& S() {
    static Scratch scratch;
    return scratch;
}

// The search resumes behind the inserted text, so replaced text is not searched again. from must
// not be empty, or the loop would not end.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

std::string TextForm(const nlohmann::json& v) {
    // dump() would put quotes around a string, so strings are taken as they are; the number 7
    // becomes "7".
    return v.is_string() ? v.get<std::string>() : v.dump();
}

}  // namespace

// For example "credit_cash" becomes "cr_cs".
std::string AnalyUtil::EventName(const std::string& key) {
    std::string name = key;
    ReplaceAll(name, "credit", "cr");
    ReplaceAll(name, "cash", "cs");
    return name;
}

bool AnalyUtil::isEnable() {
    return AnalyticsServices::IsSocialInited();
}

void AnalyUtil::Log(const std::string& key) {
    Send(key, nullptr);
}

void AnalyUtil::Log(const std::string& key, const nlohmann::json& event) {
    if (event.is_null()) {
        Send(key, nullptr);
        return;
    }
    TextMap& dic = S()._dic_ss;
    dic.clear();
    // An array or a bare value leaves the map empty, and the event still goes out.
    if (event.is_object())
        for (auto it = event.begin(); it != event.end(); ++it)
            dic[it.key()] = TextForm(it.value());
    Send(key, &dic);
}

void AnalyUtil::Log(const std::string& key, const TextMap& event) {
    Send(key, &event);
}

void AnalyUtil::Send(const std::string& key, const TextMap* event) {
    if (!isEnable()) return;
    std::string name = EventName(key);
    nlohmann::json& fb = S()._fb_dic;
    fb = nlohmann::json::object();
    if (event)
        for (const auto& [k, v] : *event)
            fb[k] = v;
    if (auto* attribution = AnalyticsServices::attribution()) attribution->SendEvent(name, event);
    if (auto* social = AnalyticsServices::social()) social->LogAppEvent(name, std::nullopt, fb);
}

}  // namespace torqly
