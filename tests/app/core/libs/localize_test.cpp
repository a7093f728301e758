#include "core/libs/localize.h"

#include <gtest/gtest.h>

#include "../core_fixture.h"
#include "core/libs/xmlparser.h"

namespace app {
namespace {

class LocalizeTest : public testing::CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    gConfig = std::make_unique<Config>();
    gConfig->pLanguage = "es";
  }
  Localize& loaded(const std::string& file) {
    write(res("resource/strings.lan"), file);
    loc = std::make_unique<Localize>();
    loc->init();
    return *loc;
  }
  std::unique_ptr<XmlElement> parse(const std::string& text) { return newParser().ParseXmlText(text); }
  std::unique_ptr<Localize> loc;
};

const char* kStrings = R"(<?xml version="1.0"?>
<strings>
  <string><original>Yes</original><translations>
    <translation lang="es">Sí</translation><translation lang="fr">Oui</translation>
  </translations></string>
  <string><original>Yes</original><translations><translation lang="es">Vale</translation></translations></string>
  <string><original>Game Over</original><translations>
    <translation lang="de">Spiel vorbei</translation>
    <translation lang="de">Spiel aus</translation>
    <translation lang="en">GAME OVER</translation>
    <translation lang="it"></translation>
  </translations></string>
  <string><original>Only source</original></string>
  <string><translations><translation lang="es">huérfano</translation></translations></string>
  <string><original> padded </original><translations><translation lang="es">#con#</translation></translations></string>
</strings>)";

TEST_F(LocalizeTest, TakesTheLanguageFromTheConfiguration) {
  Localize l;
  EXPECT_EQ(l.pCurrentLanguage, "es");
  EXPECT_EQ(l.pDefaultLanguage, "en");
  EXPECT_EQ(l.pFileName, "resource/strings.lan");
  gConfig.reset();
  Localize orphan;
  EXPECT_TRUE(logged("[LOCALIZE MODULE] - ERROR: Necessary dependency not defined: CONFIG"));
  EXPECT_EQ(orphan.t("Yes"), "Yes");
}

TEST_F(LocalizeTest, FixedTextsFallBackToEnglishThenToThemselves) {
  Localize& l = loaded(kStrings);
  struct Case {
    const char* text;
    const char* lang;
    const char* result;
  };
  const Case cases[] = {
      {"Yes", "", "Sí"},  // the current language; the second entry of "Yes" is ignored
      {"Yes", "fr", "Oui"},
      {"Yes", "de", "Yes"},  // no German: the source text stands in English
      {"Game Over", "de", "Spiel aus"},  // a later translation replaces an earlier one
      {"Game Over", "fr", "GAME OVER"},  // an English translation replaces the source
      {"Game Over", "it", "GAME OVER"},  // an empty translation adds nothing
      {"Only source", "es", "Only source"},
      {" padded ", "es", "#con#"},  // keys are untrimmed; no line breaks here
      {"padded", "es", "padded"},
      {"Not in the file", "es", "Not in the file"},
  };
  for (const Case& c : cases) EXPECT_EQ(l.t(c.text, c.lang), c.result) << c.text << " / " << c.lang;
  l.setLanguage("fr");
  EXPECT_EQ(l.t("Yes"), "Oui");
}

TEST_F(LocalizeTest, SourceLanguageAndSingleEntries) {
  Localize& l = loaded(R"(<strings originallanguage="es">
    <string><original>Hola</original><translations><translation lang="en">Hello</translation></translations></string>
    <string><original>Adiós</original><translations><translation lang="de">Tschüss</translation></translations></string>
  </strings>)");
  EXPECT_EQ(l.t("Hola", "fr"), "Hello");  // English before the Spanish source
  EXPECT_EQ(l.t("Adiós", "fr"), "Adiós");
  EXPECT_EQ(l.t("Adiós", "es"), "Adiós");
  EXPECT_EQ(l.pDefaultLanguage, "en");

  Localize& one = loaded("<strings><string><original>A</original><translations>"
                         "<translation lang=\"es\">B</translation></translations></string></strings>");
  EXPECT_EQ(one.t("A"), "B");
}

TEST_F(LocalizeTest, AMissingOrBadFileTranslatesNothing) {
  Localize missing;
  missing.init();
  EXPECT_EQ(missing.t("Yes"), "Yes");
  Localize& bad = loaded("<strings><string><original>Yes</original>");
  EXPECT_TRUE(bad.pStrings.empty());
  EXPECT_EQ(bad.t("Yes"), "Yes");
  Localize& other = loaded("<texts/>");
  EXPECT_TRUE(other.pStrings.empty());
}

TEST_F(LocalizeTest, LocalisedTextsOfXmlElements) {
  Localize l;  // current language "es"
  auto none = parse("<title>plain</title>");
  EXPECT_EQ(l.getTranslationFromXML(none->child("title")), std::nullopt);
  EXPECT_EQ(l.getTranslationFromXML(nullptr), std::nullopt);

  // Exactly one translation: its text unchanged, whatever its language.
  auto one = parse("<t><translation lang=\"es\">uno#dos</translation></t>");
  EXPECT_EQ(l.getTranslationFromXML(one->child("t"), "en"), "uno#dos");
  auto oneEmpty = parse("<t><translation lang=\"es\"></translation></t>");
  EXPECT_EQ(l.getTranslationFromXML(oneEmpty->child("t")), std::nullopt);

  auto two = parse(
      "<t><translation lang=\"en\">two#words</translation>"
      "<translation lang=\"es\">dos#palabras</translation>"
      "<translation lang=\"fr\">vieux</translation><translation lang=\"fr\">deux#mots</translation>"
      "<translation lang=\"de\"></translation><translation>sans langue</translation></t>");
  const XmlElement* t = two->child("t");
  EXPECT_EQ(l.getTranslationFromXML(t), "dos\npalabras");
  EXPECT_EQ(l.getTranslationFromXML(t, "fr"), "deux\nmots");
  EXPECT_EQ(l.getTranslationFromXML(t, "it"), "dos\npalabras");  // not present: the current one
  l.setLanguage("de");  // present only without text
  EXPECT_EQ(l.getTranslationFromXML(t), "two\nwords");

  auto neither = parse("<t><translation lang=\"fr\">a</translation><translation lang=\"it\">b</translation></t>");
  EXPECT_EQ(l.getTranslationFromXML(neither->child("t")), "");
}

TEST_F(LocalizeTest, TrUsesTheGlobalTranslations) {
  EXPECT_EQ(tr("Yes"), "Yes");
  write(res("resource/strings.lan"), kStrings);
  gLocalize = std::make_unique<Localize>();
  gLocalize->init();
  EXPECT_EQ(tr("Yes"), "Sí");
}

TEST_F(LocalizeTest, TheShippedTranslationFileLoads) {
  makeRuntime({}, testing::kSourceContent);
  Localize l;
  l.init();
  EXPECT_GE(l.pStrings.size(), 10u);
  EXPECT_EQ(l.t("WELL", "es"), "¡MUY");
  EXPECT_EQ(l.t("Game Over", "ru"), "Игра окончена");
  EXPECT_EQ(l.t("LOADING...", "la"), "CARGANDO...");
  for (const auto& [source, byLanguage] : l.pStrings) {
    for (const auto& [lang, text] : byLanguage) EXPECT_TRUE(isLanguageCode(lang)) << source;
  }
}

}  // namespace
}  // namespace app
