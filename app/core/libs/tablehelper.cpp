#include "core/libs/tablehelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/libs/random.h"
#include "engine/log.h"

namespace app {
namespace {

// The identity comes up with probability 1/n!; past this many draws in a
// row the generator is broken and the first two entries are swapped.
constexpr int kMaxDraws = 64;

bool isIdentifier(std::string_view s) {
  if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
  for (unsigned char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) return false;
  return true;
}

std::string quoteText(std::string_view s) {
  std::string body;
  body.reserve(s.size());
  bool dq = false, sq = false;
  for (char c : s) {
    if (c == '\n') {
      body += "\\n";
      continue;
    }
    dq = dq || c == '"';
    sq = sq || c == '\'';
    body += c;
  }
  if (dq && !sq) return "'" + body + "'";
  std::string out = "\"";
  for (char c : body) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string numberText(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.14g", v);
  return buf;
}

std::string valueText(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::string: return quoteText(v.get_ref<const std::string&>());
    case nlohmann::json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::number_integer: return std::to_string(v.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned: return std::to_string(v.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float: return numberText(v.get<double>());
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::array: return tostring(v);
    default: return "nil";
  }
}

std::string keyText(const std::string& key) { return isIdentifier(key) ? key : "[" + quoteText(key) + "]"; }

std::string anyText(const std::any& v) {
  if (auto s = std::any_cast<std::string>(&v)) return quoteText(*s);
  if (auto s = std::any_cast<const char*>(&v)) return quoteText(*s ? *s : "");
  if (auto b = std::any_cast<bool>(&v)) return *b ? "true" : "false";
  if (auto d = std::any_cast<double>(&v)) return numberText(*d);
  if (auto f = std::any_cast<float>(&v)) return numberText(*f);
  if (auto i = std::any_cast<int>(&v)) return std::to_string(*i);
  if (auto l = std::any_cast<long>(&v)) return std::to_string(*l);
  if (auto r = std::any_cast<engine::Record>(&v)) return tostring(*r);
  if (auto j = std::any_cast<nlohmann::json>(&v)) return valueText(*j);
  return "<" + std::string(v.type().name()) + ">";
}

}  // namespace

std::vector<int> unsortedTable(int n, bool allowIdentity) { return unsortedTable(n, allowIdentity, randomInt); }

std::vector<int> unsortedTable(int n, bool allowIdentity, const std::function<int(int, int)>& draw) {
  std::vector<int> out;
  if (n <= 0) return out;
  if (n == 1) return {1};
  std::vector<int> pool;
  for (int attempt = 0;; ++attempt) {
    pool.clear();
    for (int i = 1; i <= n; ++i) pool.push_back(i);
    out.clear();
    while (!pool.empty()) {
      const int k = std::clamp(draw(0, static_cast<int>(pool.size()) - 1), 0, static_cast<int>(pool.size()) - 1);
      out.push_back(pool[k]);
      pool.erase(pool.begin() + k);
    }
    if (allowIdentity) return out;
    bool identity = true;
    for (int i = 0; i < n && identity; ++i) identity = out[i] == i + 1;
    if (!identity) return out;
    if (attempt + 1 >= kMaxDraws) {
      engine::log("[TableHelper] - Error: the random generator keeps giving the same order");
      std::swap(out[0], out[1]);
      return out;
    }
  }
}

std::optional<std::vector<std::string>> explode(std::string_view text, std::string_view separator) {
  if (separator.empty()) return std::nullopt;
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) break;
    out.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  out.emplace_back(text.substr(start));
  return out;
}

std::string tostring(const nlohmann::json& record) {
  std::string out = "{";
  bool first = true;
  auto add = [&](const std::string& item) {
    if (!first) out += ',';
    out += item;
    first = false;
  };
  if (record.is_array()) {
    for (const auto& v : record) add(valueText(v));
  } else if (record.is_object()) {
    for (auto it = record.begin(); it != record.end(); ++it) add(keyText(it.key()) + "=" + valueText(it.value()));
  } else if (!record.is_null()) {
    return valueText(record);
  }
  return out + "}";
}

std::string tostring(const engine::Record& record) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : record.fields()) {
    if (!first) out += ',';
    out += keyText(key) + "=" + anyText(value);
    first = false;
  }
  return out + "}";
}

std::optional<int> randomNotIn(int n, const std::vector<int>& taken) {
  std::vector<int> free;
  for (int i = 1; i <= n; ++i) {
    bool used = false;
    for (int t : taken) used = used || t == i;
    if (!used) free.push_back(i);
  }
  if (free.empty()) {
    engine::log("[TableHelper] - Error: no number from 1 to " + std::to_string(n) + " is free");
    return std::nullopt;
  }
  // Drawing among the free numbers is the same as drawing again until free.
  return free[randomInt(0, static_cast<int>(free.size()) - 1)];
}

std::vector<int> range(std::optional<int> last, int first) {
  std::vector<int> out;
  if (!last || *last <= first) return out;
  for (int i = first; i <= *last; ++i) out.push_back(i);
  return out;
}

}  // namespace app
