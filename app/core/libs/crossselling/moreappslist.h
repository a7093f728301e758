#pragma once
// The two lists of the maker's other apps that lie on the remote host: the
// button list (icons that the more-apps button shows in turn) and the popup
// list (the apps the more-apps overlay lists). Both are untrusted: an id
// becomes a file name, a link is opened outside the app.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/libs/xmlparser.h"
#include "core/net/httpclient.h"

namespace app {

inline constexpr const char* kButtonListPath = "/wobblewick/moreapps/moreappsbutton.xml";
inline constexpr const char* kPopupListPath = "/wobblewick/moreapps/moreappspopup.xml?a=timestamp";
// Deeper than any list the host serves; a deeper one is a bad answer.
inline constexpr int kMaxListDepth = 16;

// Letters, digits, "-" and "_", 1 to 64 of them: safe as part of a file name.
bool isSafeRemoteId(std::string_view id);
// An "https:" address without blanks or control characters.
bool isSafeStoreLink(std::string_view url);

// The `moreapps` document element of a good answer: status 200, a body that
// parses, is no deeper than kMaxListDepth and has `moreapps` with at least
// one `app`. Nothing for anything else (logged).
struct MoreAppsDocument {
  std::unique_ptr<XmlElement> root;
  std::vector<const XmlElement*> apps;  // the `app` elements, in file order
};
std::shared_ptr<const MoreAppsDocument> parseMoreApps(const HttpResult& answer);

struct ButtonApp {
  std::string id;        // the cached icon is id + ".png"
  std::string imageSrc;  // the icon's address
};
// The button list's apps; those with an unsafe id are skipped (logged).
std::vector<ButtonApp> buttonApps(const MoreAppsDocument& list);

struct ShownApp {
  std::string id;  // the cached icon is "moreapp-" + id + ".png"
  std::string bundleId;
  std::string iconUrl;
  std::string storeUrl;  // of the configured platform
  const XmlElement* title = nullptr;  // may be null; lives with its document
};
// The store-link element of a platform: "googleplayurl", "applestoreurl",
// "amazonstoreurl"; empty for any other.
std::string storeLinkElement(const std::string& platform);
// The entries the overlay shows, in file order: not the app itself, an
// icon whose `active` reads as 1, a store link of the platform. Unsafe ids
// and links that are not https: addresses are skipped too (logged).
std::vector<ShownApp> shownApps(const MoreAppsDocument& list, const std::string& ownBundleId,
                                const std::string& platform);

// GET of a list (kButtonListPath, kPopupListPath) from the configured host
// through gHttpClient; 0, and nothing requested (logged), without a client
// or a host.
HttpRequestId requestMoreAppsList(const std::string& path, std::function<void(const HttpResult&)> done,
                                  engine::Lifetime owner);

// The popup list of the run after its first good answer; empty until then.
extern std::shared_ptr<const MoreAppsDocument> gMoreAppsXML;

}  // namespace app
