/*
 * Filters outside addresses before the virtual Launch, so an implementation receives only text
 * that passed IsOpenable.
 */
#include "engine/services/UrlOpener.h"

#include <algorithm>

namespace engine::services {

namespace {

// Only `s` is lowered, so `prefix` must already be lower case; the size test keeps std::equal from
// reading past `s`.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char p, char c) {
               return p == (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
           });
}

}  // namespace

UrlOpenStatus UrlOpener::Open(std::string_view url) {
    if (!IsOpenable(url)) return UrlOpenStatus::Refused;
    return Launch(std::string(url));
}

bool UrlOpener::IsOpenable(std::string_view url) {
    // Non-ASCII bytes fail whether char is signed (negative) or unsigned (above 0x7f).
    const bool printable = std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < 0x7f; });
    if (!printable) return false;
    for (std::string_view scheme : {"http://", "https://"})
        if (StartsWithNoCase(url, scheme)) return url.size() > scheme.size();
    return false;
}

}  // namespace engine::services
