/*
 * Keeps a picture as one RGBA byte buffer beside its width and height, replaced together so that
 * the buffer holds width * height * 4 bytes. Pixels come from an opaque black fill, a caller's
 * buffer or the installed codec. A size or decoding that fails leaves the image empty, a state
 * that pixel access and drawing test for.
 */
#include "framework/core/GdiImage.h"

#include <cstring>
#include <limits>

#include "framework/core/Gdi.h"

namespace {

IImageCodec* codec = nullptr;

// Bounds what a corrupt file's header can make us allocate.
constexpr long long MaxPixels = 1LL << 28;

// Multiplied in 64 bits, since 65536 x 65536 would wrap in an int and pass the limit.
bool SizeFits(int width, int height) {
  return width > 0 && height > 0 && static_cast<long long>(width) * height <= MaxPixels;
}

}  // namespace

void SetImageCodec(IImageCodec* c) { codec = c; }
IImageCodec* GetImageCodec() { return codec; }

BOOL CImage::Create(int width, int height) {
  Destroy();
  if (!SizeFits(width, height)) return FALSE;
  m_width = width;
  m_height = height;
  m_rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  for (std::size_t i = 3; i < m_rgba.size(); i += 4) m_rgba[i] = 255;
  return TRUE;
}

BOOL CImage::CreateFromRGBA(const std::uint8_t* rgba, int width, int height) {
  // A null buffer is refused before Create runs, so the present image survives it.
  if (!rgba || !Create(width, height)) return FALSE;
  std::memcpy(m_rgba.data(), rgba, m_rgba.size());
  return TRUE;
}

HRESULT CImage::LoadFromMemory(const std::string& bytes) {
  Destroy();
  if (!codec) return E_FAIL;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  if (!codec->Decode(bytes, &width, &height, &rgba) || !SizeFits(width, height) ||
      rgba.size() != static_cast<std::size_t>(width) * height * 4)
    return E_FAIL;
  m_width = width;
  m_height = height;
  m_rgba = std::move(rgba);
  return S_OK;
}

void CImage::Destroy() {
  m_width = m_height = 0;
  m_rgba.clear();
}

COLORREF CImage::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  // Rows have no padding: in an image 10 wide, pixel (1, 2) starts at byte (2 * 10 + 1) * 4 = 84.
  const std::uint8_t* p = m_rgba.data() + (static_cast<std::size_t>(y) * m_width + x) * 4;
  return RGB(p[0], p[1], p[2]);
}

void CImage::SetPixel(int x, int y, COLORREF color) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  std::uint8_t* p = m_rgba.data() + (static_cast<std::size_t>(y) * m_width + x) * 4;
  p[0] = GetRValue(color);
  p[1] = GetGValue(color);
  p[2] = GetBValue(color);
  p[3] = 255;
}

BOOL CImage::Draw(CDC* dc, const CRect& dest) const {
  if (!dc || IsNull()) return FALSE;
  dc->DrawImage(*this, dest);
  return TRUE;
}
