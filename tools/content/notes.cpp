#include "notes.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace contentgen {

namespace {

std::optional<double> number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<double> noteFrequency(const std::string& name) {
  if (name == "R" || name == "r" || name == "-") return 0.0;
  if (name.empty()) return std::nullopt;
  if (auto hz = number(name)) {
    if (*hz <= 0) return std::nullopt;
    return hz;
  }
  static const int semitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  char letter = name[0];
  if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int n = semitone[letter - 'A'];
  size_t i = 1;
  if (i < name.size() && name[i] == '#') { n += 1; ++i; }
  else if (i < name.size() && name[i] == 'b') { n -= 1; ++i; }
  auto octave = number(name.substr(i));
  if (!octave || *octave != std::floor(*octave) || *octave < 0 || *octave > 9) return std::nullopt;
  int midi = (static_cast<int>(*octave) + 1) * 12 + n;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::optional<std::vector<Note>> parseNotes(const std::string& line, std::string& error) {
  std::vector<Note> notes;
  std::istringstream in(line);
  std::string token;
  while (in >> token) {
    Note note;
    std::string name = token;
    auto colon = token.find(':');
    if (colon != std::string::npos) {
      name = token.substr(0, colon);
      auto beats = number(token.substr(colon + 1));
      if (!beats || *beats <= 0) {
        error = "bad note length in '" + token + "'";
        return std::nullopt;
      }
      note.beats = *beats;
    }
    auto f = noteFrequency(name);
    if (!f) {
      error = "bad note '" + token + "'";
      return std::nullopt;
    }
    note.freq = *f;
    notes.push_back(note);
  }
  if (notes.empty()) {
    error = "no notes";
    return std::nullopt;
  }
  return notes;
}

}  // namespace contentgen
