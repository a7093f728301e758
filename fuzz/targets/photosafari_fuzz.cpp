// The photo safari's animal dictionary: any bytes load or are refused,
// and every animal of every section is read or refused.
#include <nlohmann/json.hpp>

#include "core/booksystem/sceneitems/games/nature/photosafariassetsdata.h"
#include "fuzz_support.h"

namespace data = app::photosafari::assetsdata;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzz::putFile("fuzz/animals.json", fuzz::text(bytes, size));
  if (!data::load("fuzz/animals.json")) return 0;
  const auto json = nlohmann::json::parse(fuzz::text(bytes, size), nullptr, false);
  if (json.is_object())
    for (auto section = json.begin(); section != json.end(); ++section)
      if (section->is_object())
        for (auto animal = section->begin(); animal != section->end(); ++animal) {
          data::GetItemOptions o;
          o.section = section.key();
          o.language = "en";
          (void)data::getItem(animal.key(), o);
          o.hasImage = true;
          (void)data::getItem(animal.key(), o);
        }
  data::clear();
  return 0;
}
