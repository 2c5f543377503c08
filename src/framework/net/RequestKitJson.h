#pragma once
// The JSON-typed requests of RequestKit. Include where DoGet<T> or DoPost<T> is used.

#include <nlohmann/json.hpp>

#include "framework/net/RequestKit.h"

namespace quorin::detail {

// The answer read into a T; false (and one error line) when it does not fit.
template <class T>
bool ReadJsonAnswer(const std::string& tag, const char* op, const std::string& url, const std::string& text,
                    T& out) {
    try {
        out = nlohmann::json::parse(text).get<T>();
        return true;
    } catch (const std::exception&) {
        RequestKit::LogError(
            tag, std::string("[") + op + "] JsonDeserialze failed:\n url: " + url + ",\n resp:" + text);
        return false;
    }
}

template <class T>
RequestKit::TextCallback JsonStep(const RequestKit& kit, const char* op, std::string url,
                                  std::function<void(bool, T)> onCompletion) {
    // The kit may be gone when the answer comes: keep its tag for the error line.
    return [tag = kit.tag(), op, url = std::move(url), cb = std::move(onCompletion)](
               bool ok, const std::string& text) {
        T value{};
        bool read = ok && ReadJsonAnswer(tag, op, url, text, value);
        if (!read) value = T{};
        if (cb) cb(read, std::move(value));
    };
}

}  // namespace quorin::detail

namespace quorin {

template <class T>
RequestKit::Operation RequestKit::DoGet(std::string url, std::function<void(bool, T)> onCompletion,
                                        int retry) {
    auto step = detail::JsonStep<T>(*this, "DoGet", url, std::move(onCompletion));
    return DoGet(std::move(url), std::move(step), retry);
}

template <class T>
RequestKit::Operation RequestKit::DoPost(std::string url, engine::HttpForm form,
                                         std::function<void(bool, T)> onCompletion, int retry) {
    auto step = detail::JsonStep<T>(*this, "DoPost", url, std::move(onCompletion));
    return DoPost(std::move(url), std::move(form), std::move(step), retry);
}

}  // namespace quorin
