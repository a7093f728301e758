// How long an encoded sound lasts, without decoding all of it: WAV through
// SDL's loader, MP3 by walking its frame headers, Ogg Vorbis from the
// granule position of its last page.
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/audio.h"

namespace engine {
namespace {

using Bytes = const unsigned char*;

double wavMs(const std::string& data) {
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) return -1;
  SDL_FreeWAV(buf);
  const double bytesPerSecond = double(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
  return bytesPerSecond > 0 ? len * 1000.0 / bytesPerSecond : -1;
}

struct MpegFrame {
  int length = 0;   // bytes, header included
  int samples = 0;  // per channel
  int rate = 0;
};

// Parses the four header bytes at p; false when they are not a frame header.
bool mpegFrame(Bytes p, MpegFrame& f) {
  static const int kBitrates[5][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2/2.5 layer I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2/2.5 layers II, III
  };
  static const int kRates[3] = {44100, 48000, 32000};
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  const int version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
  const int layer = 4 - ((p[1] >> 1) & 3);
  const int bitrateIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
  if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
  const bool v1 = version == 3;
  const int table = v1 ? layer - 1 : (layer == 1 ? 3 : 4);
  const int bitrate = kBitrates[table][bitrateIndex] * 1000;
  f.rate = kRates[rateIndex] >> (v1 ? 0 : version == 2 ? 1 : 2);
  f.samples = layer == 1 ? 384 : (layer == 3 && !v1) ? 576 : 1152;
  f.length = layer == 1 ? (12 * bitrate / f.rate + padding) * 4 : f.samples / 8 * bitrate / f.rate + padding;
  return f.length > 4;
}

double mp3Ms(const std::string& data) {
  Bytes p = reinterpret_cast<Bytes>(data.data());
  const size_t n = data.size();
  size_t pos = 0;
  // An ID3v2 tag: ten header bytes and a size in 7-bit bytes.
  if (n >= 10 && std::memcmp(p, "ID3", 3) == 0) {
    pos = 10 + ((size_t(p[6] & 0x7f) << 21) | (size_t(p[7] & 0x7f) << 14) | (size_t(p[8] & 0x7f) << 7) | (p[9] & 0x7f));
    if (p[5] & 0x10) pos += 10;
  }
  std::uint64_t samples = 0;
  int rate = 0, frames = 0;
  MpegFrame f;
  while (pos + 4 <= n) {
    if (!mpegFrame(p + pos, f) || pos + size_t(f.length) > n) {
      ++pos;  // not a frame here: resynchronise
      continue;
    }
    if (rate == 0) {
      rate = f.rate;
      // An encoder's info frame ("Xing"/"Info") carries no sound.
      const std::string head = data.substr(pos, std::min<size_t>(f.length, 64));
      if (head.find("Xing") != std::string::npos || head.find("Info") != std::string::npos) {
        pos += f.length;
        continue;
      }
    }
    if (f.rate == rate) {
      samples += f.samples;
      ++frames;
    }
    pos += f.length;
  }
  return frames > 0 ? samples * 1000.0 / rate : -1;
}

double oggMs(const std::string& data) {
  const size_t id = data.find("\x01vorbis");
  if (id == std::string::npos || id + 16 > data.size()) return -1;
  Bytes r = reinterpret_cast<Bytes>(data.data()) + id + 12;
  const std::uint32_t rate = r[0] | (r[1] << 8) | (r[2] << 16) | (std::uint32_t(r[3]) << 24);
  const size_t last = data.rfind("OggS");
  if (rate == 0 || last == std::string::npos || last + 14 > data.size()) return -1;
  Bytes g = reinterpret_cast<Bytes>(data.data()) + last + 6;
  std::int64_t granule = 0;
  for (int i = 7; i >= 0; --i) granule = (granule << 8) | g[i];
  return granule > 0 ? granule * 1000.0 / rate : -1;
}

}  // namespace

double soundFileDurationMs(const std::string& data) {
  if (data.size() >= 12 && data.compare(0, 4, "RIFF") == 0 && data.compare(8, 4, "WAVE") == 0) return wavMs(data);
  if (data.size() >= 4 && data.compare(0, 4, "OggS") == 0) return oggMs(data);
  return mp3Ms(data);
}

}  // namespace engine
