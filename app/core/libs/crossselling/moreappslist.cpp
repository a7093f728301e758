/*
 * Requests the remote app lists, checks the answers and turns them into plain records for the
 * button and the overlay. parseMoreApps accepts or refuses an answer as a whole; buttonApps and
 * shownApps then drop single entries and keep the rest. The records copy their strings, but
 * MoreAppsDocument::apps and ShownApp::title point into the element tree under root, so the
 * document must outlive whoever uses them.
 */
#include "core/libs/crossselling/moreappslist.h"

#include <utility>

#include "core/config.h"
#include "core/globals.h"
#include "engine/log.h"

namespace app {

std::shared_ptr<const MoreAppsDocument> gMoreAppsXML;

namespace {

// Spelled-out ASCII ranges do not depend on the locale and accept negative char values, unlike
// std::isalnum.
bool isLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Walked without recursion: the depth of the deepest element.
int depthOf(const XmlElement& root) {
  // The root counts as depth 0. The walk stops at the first element past the limit, so a tree 40
  // levels deep yields 17, which is enough for the caller's comparison.
  int deepest = 0;
  std::vector<std::pair<const XmlElement*, int>> todo{{&root, 0}};
  while (!todo.empty()) {
    // A copy, because pop_back destroys the entry it was read from.
    auto [element, depth] = todo.back();
    todo.pop_back();
    if (depth > deepest) deepest = depth;
    if (deepest > kMaxListDepth) break;
    for (const XmlElement* child : element->children()) todo.push_back({child, depth + 1});
  }
  return deepest;
}

// Addresses and ids written on lines of their own keep no blanks around them.
std::string textOf(const XmlElement* element) {
  // Lets shownApps pass a missing `appbundleid` straight in and get an empty string.
  if (!element) return {};
  std::string_view t = element->text();
  while (!t.empty() && (t.front() == ' ' || t.front() == '\n' || t.front() == '\r' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\n' || t.back() == '\r' || t.back() == '\t')) t.remove_suffix(1);
  return std::string(t);
}

}  // namespace

bool isSafeRemoteId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  // Dots and slashes fail here, so an id such as "a/b" cannot point the cached file into another
  // directory.
  for (char c : id)
    if (!isLetterOrDigit(c) && c != '-' && c != '_') return false;
  return true;
}

bool isSafeStoreLink(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  // The scheme alone, 8 characters, is refused: something must follow it.
  if (url.size() <= kScheme.size() || url.size() > 2048) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if ((url[i] | 0x20) != kScheme[i]) return false;
  // Unsigned, since with a signed char the bytes from 0x80 up would be negative and count as
  // blanks.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

std::shared_ptr<const MoreAppsDocument> parseMoreApps(const HttpResult& answer) {
  if (answer.failed || answer.status != 200 || answer.body.empty()) return nullptr;
  auto list = std::make_shared<MoreAppsDocument>();
  try {
    list->root = newParser().ParseXmlText(answer.body);
  } catch (const XmlError& e) {
    engine::log(std::string("[MoreApps] - Error: the list is not XML: ") + e.what());
    return nullptr;
  }
  if (!list->root) return nullptr;
  if (depthOf(*list->root) > kMaxListDepth) {
    engine::log("[MoreApps] - Error: the list nests deeper than " + std::to_string(kMaxListDepth));
    return nullptr;
  }
  // `moreapps` is looked up as a child, so root is the container above it and `moreapps` itself
  // has depth 1.
  const XmlElement* moreapps = list->root->child("moreapps");
  if (!moreapps) return nullptr;
  list->apps = moreapps->children("app");
  // A list without apps is treated like a failed answer, so the overlay shows its connection
  // message.
  if (list->apps.empty()) return nullptr;
  return list;
}

HttpRequestId requestMoreAppsList(const std::string& path, std::function<void(const HttpResult&)> done,
                                  engine::Lifetime owner) {
  // done is not called on this path; a caller that waits for an answer has to check for 0, as
  // MoreAppsPopup::create does.
  if (!gHttpClient || !gConfig || gConfig->pCloudStorageHost.empty()) {
    engine::log("[MoreApps] - No host for the lists: nothing is requested");
    return 0;
  }
  return gHttpClient->get(gConfig->pCloudStorageHost + path, kListSizeLimit, std::move(done), owner);
}

std::vector<ButtonApp> buttonApps(const MoreAppsDocument& list) {
  std::vector<ButtonApp> out;
  for (const XmlElement* app : list.apps) {
    const std::string id(app->attr("id").value_or(""));
    if (!isSafeRemoteId(id)) {
      // The refused id may be of any length, so the log gets at most 80 characters of it.
      engine::log("[MoreApps] - Error: skipped an app whose id is no safe file name: \"" + id.substr(0, 80) + "\"");
      continue;
    }
    out.push_back({id, std::string(app->attr("imagesrc").value_or(""))});
  }
  return out;
}

std::string storeLinkElement(const std::string& platform) {
  if (platform == "android") return "googleplayurl";
  if (platform == "apple") return "applestoreurl";
  if (platform == "amazon") return "amazonstoreurl";
  return {};
}

std::vector<ShownApp> shownApps(const MoreAppsDocument& list, const std::string& ownBundleId,
                                const std::string& platform) {
  std::vector<ShownApp> out;
  const std::string linkName = storeLinkElement(platform);
  for (const XmlElement* app : list.apps) {
    const XmlElement* bundle = app->child("appbundleid");
    // An entry without a bundle id cannot be matched with this app and stays in.
    if (bundle && textOf(bundle) == ownBundleId) continue;
    const XmlElement* icon = app->child("icon");
    const auto active = icon ? icon->number("active") : std::nullopt;
    if (!active || *active != 1) continue;
    // For a platform without a store element linkName is empty, so every entry is skipped and the
    // result is empty.
    const XmlElement* link = linkName.empty() ? nullptr : app->child(linkName);
    if (!link) continue;
    const std::string id(app->attr("id").value_or(""));
    if (!isSafeRemoteId(id)) {
      engine::log("[MoreApps] - Error: skipped an app whose id is no safe file name: \"" + id.substr(0, 80) + "\"");
      continue;
    }
    const std::string url = textOf(link);
    if (!isSafeStoreLink(url)) {
      engine::log("[MoreApps] - Error: skipped the app \"" + id + "\": its store link is no https: address");
      continue;
    }
    out.push_back({id, textOf(bundle), textOf(icon), url, app->child("title")});
  }
  return out;
}

}  // namespace app
