#pragma once
#include <string>
#include <string_view>

namespace engine::services {

enum class UrlOpenStatus {
    Opened,   // handed to the system's opener
    Refused,  // not an address we open; nothing was started
    Failed,   // the system's opener could not be started (logged by the implementation)
};

// Opens an outside address (store pages, privacy policy, social links) in the system's
// browser. Reached through the world: world.Get<UrlOpener>(). Every implementation
// refuses what IsOpenable rejects before doing anything else.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    UrlOpenStatus Open(std::string_view url);

    // http:// or https:// (scheme in any case) followed by at least one character, and
    // printable ASCII only: no spaces, no control characters (non-ASCII must be
    // percent-encoded).
    static bool IsOpenable(std::string_view url);

private:
    // Called only with addresses that passed IsOpenable.
    virtual UrlOpenStatus Launch(const std::string& url) = 0;
};

}  // namespace engine::services
