/*
 * Turns a live window into a PNG in two stages. The window is first made to repaint, then its
 * pixels are copied through GDI into a memory bitmap and from there into a plain byte vector, so
 * all GDI objects are gone before encoding starts. That vector goes to the Windows Imaging
 * Component, which writes the file. Both stages must agree on the layout: four bytes per pixel,
 * top row first, no padding between rows.
 */
#include "support/window_picture.h"

#include <wincodec.h>

#include <cstdlib>
#include <vector>

namespace test_support {
namespace {

// Holds one COM reference and gives it up at scope exit, so WritePng can stop at any step without
// cleanup code. Locals are destroyed in reverse order, so the frame goes before its encoder and
// the factory goes last.
template <typename T>
struct Released {
    T* p = nullptr;
    ~Released() {
        if (p != nullptr) p->Release();
    }
};

bool WritePng(const std::wstring& path, int width, int height, std::vector<unsigned char>& pixels) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Released<IWICImagingFactory> factory;
    Released<IWICBitmap> bitmap;
    Released<IWICStream> stream;
    Released<IWICBitmapEncoder> encoder;
    Released<IWICBitmapFrameEncode> frame;
    const UINT stride = static_cast<UINT>(width) * 4;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    // The && chain stops at the first failure, so no later call uses a pointer that was not filled
    // in. The frame must be committed before the encoder, which finishes the file.
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(&factory.p))) &&
           SUCCEEDED(factory.p->CreateBitmapFromMemory(width, height, GUID_WICPixelFormat32bppBGR, stride,
                                                       static_cast<UINT>(pixels.size()), pixels.data(), &bitmap.p)) &&
           SUCCEEDED(factory.p->CreateStream(&stream.p)) &&
           SUCCEEDED(stream.p->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
           SUCCEEDED(factory.p->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder.p)) &&
           SUCCEEDED(encoder.p->Initialize(stream.p, WICBitmapEncoderNoCache)) &&
           SUCCEEDED(encoder.p->CreateNewFrame(&frame.p, nullptr)) && SUCCEEDED(frame.p->Initialize(nullptr)) &&
           SUCCEEDED(frame.p->SetSize(width, height)) && SUCCEEDED(frame.p->SetPixelFormat(&format)) &&
           SUCCEEDED(frame.p->WriteSource(bitmap.p, nullptr)) && SUCCEEDED(frame.p->Commit()) &&
           SUCCEEDED(encoder.p->Commit());
}

}  // namespace

bool SaveWindowPicture(HWND window, const std::string& name) {
    const char* folder = std::getenv("KV_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0' || window == nullptr) return false;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT rect{};
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return false;
    HDC source = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ was = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY | CAPTUREBLT);
    // GDI may batch drawing calls; flushing completes the BitBlt before the bits are read
    // directly.
    GdiFlush();
    // At 32 bits a row needs no padding: 3 by 2 pixels take 24 bytes. The copy must precede
    // DeleteObject, which frees the section's memory.
    std::vector<unsigned char> pixels(static_cast<const unsigned char*>(bits),
                                      static_cast<const unsigned char*>(bits) + static_cast<size_t>(width) * height * 4);
    SelectObject(memory, was);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(window, source);
    std::wstring path;
    for (const char* c = folder; *c != '\0'; ++c) path += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    path += L"\\";
    for (char c : name) path += static_cast<wchar_t>(c);
    path += L".png";
    return WritePng(path, width, height, pixels);
}

}  // namespace test_support
