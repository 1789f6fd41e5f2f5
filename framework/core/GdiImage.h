#pragma once
// An image in memory, as printed pages and view captures use it: 32-bit pixels, rows top down.
// It is drawn on any device context, stretched into a rectangle. A picture file's bytes, which
// the caller reads (it knows which files may be pipes or planted links), are decoded by the
// image codec the GUI backend installs; without one (headless) loading fails, as a damaged
// picture does.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/CString.h"
#include "framework/core/WinTypes.h"

class CDC;

// A 32-bit result: negative is a failure.
using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }

class CImage {
 public:
  // A width x height image of opaque black; FALSE for a size that is not positive or too large.
  BOOL Create(int width, int height);
  // A copy of an RGBA buffer (rows top down, 4 bytes a pixel).
  BOOL CreateFromRGBA(const std::uint8_t* rgba, int width, int height);
  // Decodes the bytes of a picture file (PNG, JPEG, BMP: what the codec knows); the image is
  // left empty on failure.
  HRESULT LoadFromMemory(const std::string& bytes);
  void Destroy();

  bool IsNull() const { return m_width <= 0 || m_height <= 0; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  COLORREF GetPixel(int x, int y) const;
  void SetPixel(int x, int y, COLORREF color);
  const std::vector<std::uint8_t>& Rgba() const { return m_rgba; }

  // The whole image stretched into the rectangle of the device context; FALSE when empty.
  BOOL Draw(CDC* dc, const CRect& dest) const;
  BOOL Draw(CDC* dc, int x, int y, int width, int height) const { return Draw(dc, CRect{x, y, x + width, y + height}); }
  // At its own size with its top-left corner at the point.
  BOOL Draw(CDC* dc, int x, int y) const { return Draw(dc, x, y, m_width, m_height); }

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint8_t> m_rgba;
};

// Decodes the bytes of picture files into RGBA (rows top down). The Qt backend installs one.
class IImageCodec {
 public:
  virtual ~IImageCodec() = default;
  virtual bool Decode(const std::string& bytes, int* width, int* height,
                      std::vector<std::uint8_t>* rgba) = 0;
};

// Not owned; null removes it.
void SetImageCodec(IImageCodec* codec);
IImageCodec* GetImageCodec();
