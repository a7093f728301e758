#include "core/booksystem/actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/booksystem/sceneitems/sceneitem.h"
#include "engine/log.h"

namespace app {
namespace {

// A record as one line: event|callback|[ids]|[params]; text is quoted so
// blanks show, flags are bare.
std::string describe(const ActionRecord& r) {
  std::string s = "'" + r.event + "'|'" + r.callback + "'|[";
  for (size_t i = 0; i < r.affected.size(); ++i) s += (i ? "," : "") + ("'" + r.affected[i] + "'");
  s += "]|[";
  for (size_t i = 0; i < r.params.size(); ++i) {
    if (i) s += ",";
    if (const bool* b = std::get_if<bool>(&r.params[i])) s += *b ? "true" : "false";
    else s += "'" + std::get<std::string>(r.params[i]) + "'";
  }
  return s + "]";
}

enum class Source { Item, ItemWithoutId, Sequencer };

struct Case {
  const char* actions;
  Source source;
  std::vector<std::string> records;
  int syntaxErrors = 0;
};

TEST(ParseActions, Grammar) {
  const Case cases[] = {
      {"tap:(show,[sun|moon],[500|0])", Source::Item, {"'tap'|'show'|['sun','moon']|['500','0']"}},
      // The default affected list is the source's id, one entry...
      {"gameCompleted:(notifyProgManager)", Source::Item, {"'gameCompleted'|'notifyProgManager'|['owner']|[]"}},
      // ...and empty for a source without id and for the sequencer.
      {"tap:(hide)", Source::ItemWithoutId, {"'tap'|'hide'|[]|[]"}},
      {"x:(stopMusic)", Source::Sequencer, {"'x'|'stopMusic'|[]|[]"}},
      // [] holds one empty entry.
      {"x:(playMusic,[],[m|1])", Source::Sequencer, {"'x'|'playMusic'|['']|['m','1']"}},
      {"a:(f);b:(g,[x])", Source::Item, {"'a'|'f'|['owner']|[]", "'b'|'g'|['x']|[]"}},
      // Empty pieces count as clauses: a trailing ";" is an error, the rest stays.
      {"tap:(show);", Source::Item, {"'tap'|'show'|['owner']|[]"}, 1},
      {"tap:(a);;tap:(b)", Source::Item, {"'tap'|'a'|['owner']|[]", "'tap'|'b'|['owner']|[]"}, 1},
      {"", Source::Item, {}, 1},
      {"tap", Source::Item, {}, 1},
      // Exactly "true" and "false" become flags; anything else stays text.
      {"tap:(f,[a],[true|false|1|True| true|])", Source::Item,
       {"'tap'|'f'|['a']|[true,false,'1','True',' true','']"}},
      // Nothing is trimmed.
      {" tap :( show ,[ a ],[ 1 ])", Source::Item, {"' tap '|' show '|[' a ']|[' 1 ']"}},
      // Text around the first balanced group is ignored.
      {"tap:junk(show,[a])more", Source::Item, {"'tap'|'show'|['a']|[]"}},
      {"tap:((show,[a]))", Source::Item, {"'tap'|'(show'|['a]']|[]"}},
      {"tap:((f,[a])", Source::Item, {"'tap'|'f'|['a']|[]"}},
      {"tap:(f)(g)", Source::Item, {"'tap'|'f'|['owner']|[]"}},
      // Only the second ":"-part holds the call, so a ":" inside it cuts it.
      {"tap:(f,[a]):more", Source::Item, {"'tap'|'f'|['a']|[]"}},
      {"tap:(gotoScene,[],[a:b])", Source::Item, {}, 1},
      // No parenthesised group at all.
      {"tap:show", Source::Item, {}, 1},
      {"tap:(show", Source::Item, {}, 1},
      // Further fields are ignored; a list loses its first and last
      // characters, whatever they are.
      {"tap:(f,[a],[b],[c])", Source::Item, {"'tap'|'f'|['a']|['b']"}},
      {"tap:(f,xay,<b|c>)", Source::Item, {"'tap'|'f'|['a']|['b','c']"}},
      {"tap:(f,x,)", Source::Item, {"'tap'|'f'|['']|['']"}},
      {"tap:(f,[a||b])", Source::Item, {"'tap'|'f'|['a','','b']|[]"}},
      {"tap:()", Source::Item, {"'tap'|''|['owner']|[]"}},
      {":(f,[a])", Source::Item, {"''|'f'|['a']|[]"}},
  };

  ActionTarget item;
  item.pId = "owner";
  ActionTarget anonymous;
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    ActionTarget* source = c.source == Source::Item ? &item : c.source == Source::ItemWithoutId ? &anonymous : nullptr;
    const std::vector<ActionRecord> records = parseActions(source, c.actions);
    engine::setLogSink(engine::stderrLogSink());

    std::vector<std::string> got;
    for (const ActionRecord& r : records) {
      got.push_back(describe(r));
      EXPECT_EQ(r.source, source) << c.actions;
      EXPECT_EQ(r.handler, 0u) << c.actions;
    }
    EXPECT_EQ(got, c.records) << c.actions;
    const std::string error = std::string("Syntax Error in Actions: ") + c.actions;
    int errors = 0;
    for (const auto& l : lines) {
      if (l.find("Syntax Error in Actions") == std::string::npos) continue;
      ++errors;
      // The whole string, not the clause.
      EXPECT_EQ(l.substr(l.size() - error.size()), error) << c.actions;
    }
    EXPECT_EQ(errors, c.syntaxErrors) << c.actions;
  }
}

TEST(ParseActions, ParameterAccessors) {
  ActionRecord r;
  r.params = {std::string("300"), std::string(" 12 "), std::string("0x10"), std::string("abc"), true, false,
              std::string("")};
  EXPECT_EQ(r.number(0), 300);
  EXPECT_EQ(r.number(1), 12);
  EXPECT_EQ(r.number(2), 16);
  EXPECT_EQ(r.number(3), std::nullopt);
  EXPECT_EQ(r.number(4), std::nullopt);  // a flag is no number
  EXPECT_EQ(r.number(6), std::nullopt);
  EXPECT_EQ(r.number(7), std::nullopt);  // past the end

  EXPECT_EQ(r.text(0), "300");
  EXPECT_EQ(r.text(4), "true");
  EXPECT_EQ(r.text(5), "false");
  EXPECT_EQ(r.text(6), "");
  EXPECT_EQ(r.text(7), std::nullopt);

  EXPECT_EQ(r.flag(4), true);
  EXPECT_EQ(r.flag(5), false);
  EXPECT_EQ(r.flag(0), std::nullopt);  // text, even "1"
  EXPECT_EQ(r.flag(7), std::nullopt);
}

}  // namespace
}  // namespace app
