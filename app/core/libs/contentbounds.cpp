#include "core/libs/contentbounds.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "core/libs/xmlparser.h"
#include "engine/log.h"

namespace app {

namespace {

std::string shown(double v) {
  std::ostringstream s;
  s.precision(12);
  s << v;
  return s.str();
}

}  // namespace

std::optional<double> boundedNumber(const XmlElement& element, std::string_view name, double lo, double hi,
                                    std::string_view logTag) {
  const std::optional<double> v = element.number(name);
  if (!v) return v;
  const double clamped = std::clamp(*v, lo, hi);
  if (clamped != *v)
    engine::log(std::string(logTag) + " - Error: " + std::string(name) + " " + shown(*v) + " is out of bounds (" +
                shown(lo) + " to " + shown(hi) + "), using " + shown(clamped) + " (item \"" +
                element.attrOr("id", "") + "\")");
  return clamped;
}

double boundedNumberOr(const XmlElement& element, std::string_view name, double fallback, double lo, double hi,
                       std::string_view logTag) {
  return boundedNumber(element, name, lo, hi, logTag).value_or(fallback);
}

float contentSizeOr(const XmlElement& element, std::string_view name, double fallback, std::string_view logTag) {
  return static_cast<float>(boundedNumberOr(element, name, fallback, 0, kMaxContentSize, logTag));
}

std::optional<float> contentSize(const XmlElement& element, std::string_view name, std::string_view logTag) {
  auto v = boundedNumber(element, name, 0, kMaxContentSize, logTag);
  return v ? std::optional<float>(static_cast<float>(*v)) : std::nullopt;
}

int contentCountOr(const XmlElement& element, std::string_view name, int fallback, std::string_view logTag) {
  auto v = boundedNumber(element, name, -kMaxContentCount, kMaxContentCount, logTag);
  return v ? static_cast<int>(*v) : fallback;
}

}  // namespace app
