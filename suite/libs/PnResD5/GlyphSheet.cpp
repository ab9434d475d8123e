// pnres_sheet FILE.bmp: loads the glyph library as the buttons do and writes every picture it
// holds side by side, four times enlarged on a light face, to look at them.
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "platform/core/Modules.h"
#include "platform/ui/Bitmap.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pnres_sheet FILE.bmp\n");
        return 2;
    }
    using namespace kv;
    const HMODULE module = LoadLibrary("PnResD5.dll");
    auto* maxId = GetProcAddressAs<int()>(module, "GetMaxBmpID");
    auto* load = GetProcAddressAs<bool(TBitmap*, int)>(module, "LoadBmp");
    // If the library or either export is missing, the module error is printed and the exit code is
    // 1.
    if (module == 0 || maxId == nullptr || load == nullptr) {
        std::fprintf(stderr, "PnResD5: %s\n", GetLastModuleError().c_str());
        return 1;
    }
    constexpr int kScale = 4;
    constexpr int kGap = 8;
    std::vector<std::unique_ptr<TBitmap>> pictures;
    int width = kGap;
    // Numbers are tried from 1 up to the library's highest. Numbers that do not load are skipped,
    // since the numbering has gaps. Each picture adds its scaled width plus a gap, so a 32-pixel
    // two-picture glyph adds 136.
    for (int n = 1; n <= maxId(); ++n) {
        auto picture = std::make_unique<TBitmap>();
        if (!load(picture.get(), n)) continue;
        width += picture->Width() * kScale + kGap;
        pictures.push_back(std::move(picture));
    }
    // The height assumes pictures 16 pixels high: 64 plus two gaps gives 80.
    TBitmap sheet(width, 16 * kScale + 2 * kGap);
    sheet.Fill(0xE0E0E0);
    int left = kGap;
    for (const auto& held : pictures) {
        const TBitmap& picture = *held;
        const TColor transparent = picture.TransparentColor();
        for (int y = 0; y < picture.Height() * kScale; ++y)
            for (int x = 0; x < picture.Width() * kScale; ++x) {
                // Each sheet pixel takes the source pixel it enlarges. Transparent pixels are not
                // drawn, so the light face shows through.
                const TColor color = picture.Pixel(x / kScale, y / kScale);
                if (color != transparent) sheet.SetPixel(left + x, kGap + y, color);
            }
        left += picture.Width() * kScale + kGap;
    }
    try {
        sheet.SaveToFile(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("%zu pictures\n", pictures.size());
    return 0;
}
