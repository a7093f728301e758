#pragma once
// The icons of the maker's other apps, cached in the temporary folder: a
// cached icon is used and never fetched again, so only a whole icon that
// decodes as an image is ever cached.
#include <functional>
#include <string>

#include "core/net/httpclient.h"

namespace app {

// The icon's path in the temporary folder; the name is a safe remote id
// with its prefix and ".png".
std::string iconCachePath(const std::string& fileName);
bool iconCached(const std::string& fileName);

// Downloads the icon into the cache: the body goes to a temporary file
// beside its place and is renamed there once it decodes as an image. done
// gets the path, or "" when the download failed; it runs on the event loop
// unless the request is cancelled or the owner is gone.
HttpRequestId fetchIcon(HttpClient& client, const std::string& url, const std::string& fileName,
                        std::function<void(const std::string& path)> done, engine::Lifetime owner);

}  // namespace app
