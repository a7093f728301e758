// XML parsing throughput: our reader on the shipped data files and on a
// large generated layout, side by side with pugixml on the same bytes when
// it is installed. Run by hand: nf_bench_xml.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/libs/xmlparser.h"
#include "engine/log.h"

#ifdef NF_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

// Every XML data file of the content tree (layouts, books, catalogues).
const std::vector<std::string>& demoFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(NF_CONTENT_SOURCE, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      const auto ext = it->path().extension();
      if (ext != ".xml" && ext != ".lan") continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      out.push_back(s.str());
    }
    return out;
  }();
  return files;
}

// A layout of many items with attributes, texts, entities and translations.
const std::string& largeDocument() {
  static const std::string doc = [] {
    std::string out = "<?xml version=\"1.0\"?>\n<!-- generated -->\n<scenes>\n";
    for (int s = 0; out.size() < 8 * 1024 * 1024; ++s) {
      out += "  <scene id=\"scene" + std::to_string(s) + "\" background=\"resource/scenes/bg" + std::to_string(s) +
             ".png\">\n    <layer id=\"front\" istext=\"1\">\n";
      for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        out += "      <item id=\"item" + n + "\" type=\"image\" left=\"" + std::to_string(i * 31 % 1332) + "\" top=\"" +
               std::to_string(i * 17 % 960) + "\" width=\"120\" height=\"96\" actions=\"tap:(playSound,[item" + n +
               "],[tap.mp3]);end:(hide,[item" + n + "],[])\">resource/images/item" + n + ".png</item>\n";
        if (i % 8 == 0)
          out += "      <text id=\"t" + n +
                 "\" font=\"Montserrat-Bold\" size=\"32\" color=\"#52bfe7\"><translation lang=\"en\">Tom &amp; "
                 "Jerry say &quot;hi&quot;</translation><translation lang=\"es\">Hola &#233; "
                 "adi&#xF3;s</translation></text>\n";
      }
      out += "    </layer>\n  </scene>\n";
    }
    return out + "</scenes>\n";
  }();
  return doc;
}

size_t totalBytes(const std::vector<std::string>& docs) {
  size_t n = 0;
  for (const auto& d : docs) n += d.size();
  return n;
}

void BM_Ours_Demo(benchmark::State& state) {
  engine::setLogSink(nullptr);
  const auto& docs = demoFiles();
  app::XmlParser p;
  for (auto _ : state)
    for (const auto& d : docs) {
      try {
        benchmark::DoNotOptimize(p.ParseXmlText(d));
      } catch (const app::XmlError&) {
      }
    }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes(docs)));
}

void BM_Ours_Large(benchmark::State& state) {
  const std::string& doc = largeDocument();
  app::XmlParser p;
  for (auto _ : state) benchmark::DoNotOptimize(p.ParseXmlText(doc));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

BENCHMARK(BM_Ours_Demo);
BENCHMARK(BM_Ours_Large)->Unit(benchmark::kMillisecond);

#ifdef NF_HAVE_PUGIXML
void BM_Pugixml_Demo(benchmark::State& state) {
  const auto& docs = demoFiles();
  for (auto _ : state) {
    for (const auto& d : docs) {
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_buffer(d.data(), d.size()));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes(docs)));
}

void BM_Pugixml_Large(benchmark::State& state) {
  const std::string& text = largeDocument();
  for (auto _ : state) {
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_Pugixml_Demo);
BENCHMARK(BM_Pugixml_Large)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) { return bench::runAll(argc, argv); }
