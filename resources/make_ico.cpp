// SPDX-License-Identifier: MIT
// Writes the application icon as a Windows .ico file (32 x 32, 16 colours) from its XPM source,
// so the Windows resource carries the very same pixels.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dorvanta_icon.xpm"

namespace {

// One colour, 0 to 255 a channel. The defaulted comparison needs all three channels equal, which
// the palette search relies on.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The standard 16-colour palette; every colour of the icon is one of these.
constexpr std::array<Rgb, 16> kPalette{{{0, 0, 0},
                                        {128, 0, 0},
                                        {0, 128, 0},
                                        {128, 128, 0},
                                        {0, 0, 128},
                                        {128, 0, 128},
                                        {0, 128, 128},
                                        {192, 192, 192},
                                        {128, 128, 128},
                                        {255, 0, 0},
                                        {0, 255, 0},
                                        {255, 255, 0},
                                        {0, 0, 255},
                                        {255, 0, 255},
                                        {0, 255, 255},
                                        {255, 255, 255}}};

// Low byte first, as the .ico format wants on any machine: 40 becomes 28 00 in hex.
void Put16(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<int>(v & 0xFFFF));
  Put16(out, static_cast<int>(v >> 16));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_ico OUTPUT.ico\n");
    return 2;
  }
  int width = 0, height = 0, colours = 0, perPixel = 0;
  // The first XPM string holds these four numbers. If reading stops early, perPixel stays 0 and
  // the check below rejects the icon.
  std::istringstream(dorvanta_icon_xpm[0]) >> width >> height >> colours >> perPixel;
  if (width != 32 || height != 32 || perPixel != 1) {
    std::fprintf(stderr, "make_ico: the icon must be 32 x 32, one character a pixel\n");
    return 1;
  }
  std::map<char, int> index;  // XPM character to palette index; -1 is transparent
  for (int i = 0; i < colours; ++i) {
    // Colour lines follow the header. The first character is the key, even if it is a space, and
    // the text after the last space is the colour.
    const std::string line = dorvanta_icon_xpm[1 + i];
    const std::string value = line.substr(line.rfind(' ') + 1);
    if (value == "None") {
      index[line[0]] = -1;
      continue;
    }
    // Skips the # and reads two hex digits a channel: #0000FF gives 0, 0, 255, palette entry 12.
    const Rgb rgb{std::stoi(value.substr(1, 2), nullptr, 16),
                  std::stoi(value.substr(3, 2), nullptr, 16),
                  std::stoi(value.substr(5, 2), nullptr, 16)};
    int found = -1;
    for (int p = 0; p < 16; ++p)
      if (kPalette[p] == rgb) found = p;
    // Only exact matches count; a nearest colour would change the pixels.
    if (found < 0) {
      std::fprintf(stderr, "make_ico: colour %s is not in the 16-colour palette\n", value.c_str());
      return 1;
    }
    index[line[0]] = found;
  }

  std::string image;
  Put32(image, 40);  // BITMAPINFOHEADER
  Put32(image, 32);
  Put32(image, 64);  // colour bitmap and mask, one above the other
  Put16(image, 1);
  Put16(image, 4);
  // Compression, image size, two resolutions and two colour counts. Zero colours used means the
  // full 16 for four bits a pixel.
  for (int i = 0; i < 6; ++i) Put32(image, 0);
  // Palette entries are stored blue, green, red and a zero byte.
  for (const Rgb& c : kPalette) {
    image += static_cast<char>(c.b);
    image += static_cast<char>(c.g);
    image += static_cast<char>(c.r);
    image += '\0';
  }
  const char* const* rows = dorvanta_icon_xpm + 1 + colours;
  for (int y = 31; y >= 0; --y)  // bottom-up
    for (int x = 0; x < 32; x += 2) {
      // Two pixels a byte, the left one in the high half: entries 12 and 7 give C7. Transparent
      // pixels become 0, black, so that the mask alone lets the background through. A row is 16
      // bytes, a multiple of 4, and needs no padding.
      const int hi = std::max(index.at(rows[y][x]), 0), lo = std::max(index.at(rows[y][x + 1]), 0);
      image += static_cast<char>((hi << 4) | lo);
    }
  for (int y = 31; y >= 0; --y)
    for (int byte = 0; byte < 4; ++byte) {
      // One mask bit a pixel, set where transparent, with the leftmost pixel in the top bit.
      int bits = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (index.at(rows[y][byte * 8 + bit]) < 0) bits |= 0x80 >> bit;
      image += static_cast<char>(bits);
    }

  std::string file;
  Put16(file, 0);
  Put16(file, 1);  // an icon
  Put16(file, 1);  // one image
  file += static_cast<char>(32);
  file += static_cast<char>(32);
  file += static_cast<char>(16);
  file += '\0';
  Put16(file, 1);
  Put16(file, 4);
  // 40 header + 64 palette + 512 pixels + 128 mask = 744 bytes.
  Put32(file, static_cast<std::uint32_t>(image.size()));
  // Where the image starts: 6 bytes of file header and 16 for the single entry.
  Put32(file, 22);
  file += image;
  std::ofstream(argv[1], std::ios::binary) << file;
  return 0;
}
