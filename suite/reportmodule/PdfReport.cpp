#include "suite/reportmodule/PdfReport.h"

#include <cairo-pdf.h>
#include <dlfcn.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kv {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kCellPaddingMm = 1.5;

// One line of the listing's body.
struct TBodyLine {
    enum class TKind { Group, Row, Count, Total } kind;
    const TDocumentGroup* group = nullptr;
    std::size_t row = 0;
};

struct TPageGeometry {
    double width = 0, height = 0, margin = 0;  // points
    double fontSize = 9, lineHeight = 0;
    double bodyTop = 0;
    int everyPageLines = 0;  // bottom lines reserved on every page
    int lastPageLines = 0;   // bottom lines reserved on the last page besides those
    int bodyLines = 0;       // body lines a page holds above the reserved ones
};

int BlockLines(const TPageBlock& footer, const TPageBlock& signOff, bool everyPage) {
    int lines = 0;
    if (footer.everyPage == everyPage) lines += static_cast<int>(footer.lines.size());
    if (signOff.everyPage == everyPage && !signOff.lines.empty()) lines += 1;
    return lines;
}

TPageGeometry Geometry(const TReportDocument& doc) {
    TPageGeometry g;
    const bool a3 = doc.page.paper == "A3";
    const double longSide = (a3 ? 420 : 297) * kPointsPerMm;
    const double shortSide = (a3 ? 297 : 210) * kPointsPerMm;
    g.width = doc.page.landscape ? longSide : shortSide;
    g.height = doc.page.landscape ? shortSide : longSide;
    g.margin = doc.page.marginMm * kPointsPerMm;
    g.fontSize = doc.page.fontSizePt;
    g.lineHeight = std::ceil(g.fontSize * 1.6);
    // Title, the line of company, date and page, then the column titles.
    g.bodyTop = g.margin + g.fontSize * 2.2 + g.lineHeight * 1.4 + g.lineHeight * 1.3;
    g.everyPageLines = BlockLines(doc.footer, doc.signOff, true);
    g.lastPageLines = BlockLines(doc.footer, doc.signOff, false);
    const double usable = g.height - g.margin - g.bodyTop;
    g.bodyLines = std::max(1, static_cast<int>(usable / g.lineHeight) - 1 - g.everyPageLines);
    return g;
}

std::vector<TBodyLine> BodyLines(const TReportDocument& doc) {
    std::vector<TBodyLine> lines;
    lines.reserve(doc.rowCount + doc.groups.size() * 2 + 1);
    for (const auto& group : doc.groups) {
        if (!group.label.empty()) lines.push_back({TBodyLine::TKind::Group, &group, 0});
        for (std::size_t i = 0; i < group.rows.size(); ++i)
            lines.push_back({TBodyLine::TKind::Row, &group, i});
        if (!group.label.empty() && doc.groupCounts)
            lines.push_back({TBodyLine::TKind::Count, &group, 0});
    }
    lines.push_back({TBodyLine::TKind::Total, nullptr, 0});
    return lines;
}

// The first body line of every page (and the end as the last entry). A group title never
// ends a page; the last page keeps room for the blocks printed there only.
std::vector<std::size_t> Paginate(const std::vector<TBodyLine>& lines, const TPageGeometry& g) {
    std::vector<std::size_t> starts{0};
    int used = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool orphan = lines[i].kind == TBodyLine::TKind::Group && used == g.bodyLines - 1;
        if (used == g.bodyLines || (orphan && used > 0)) {
            starts.push_back(i);
            used = 0;
        }
        ++used;
    }
    if (used + g.lastPageLines > g.bodyLines) starts.push_back(lines.size());  // blocks alone
    starts.push_back(lines.size());
    return starts;
}

struct TCairoDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    void operator()(cairo_t* c) const { cairo_destroy(c); }
    void operator()(PangoLayout* l) const { g_object_unref(l); }
    void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
};
template <class T>
using TCairoPtr = std::unique_ptr<T, TCairoDeleter>;

// One line of text as Pango shaped it: glyph runs, each in its Cairo font, with the glyphs'
// positions from the start of the line on its baseline.
struct TShapedText {
    struct TRun {
        cairo_scaled_font_t* font = nullptr;  // held by TGlyphShaper
        std::vector<cairo_glyph_t> glyphs;
    };
    std::vector<TRun> runs;
    double width = 0;
};

// Shapes single lines with Pango (font choice and fallback, script runs, shaping) and keeps
// the results: a listing repeats most of its texts (names, states, dates), so each distinct
// text is shaped once, and the glyphs of a whole page go to Cairo in one call per font.
class TGlyphShaper {
public:
    TGlyphShaper(cairo_t* cr, const PangoFontDescription* regular, const PangoFontDescription* bold)
        : layout_(pango_cairo_create_layout(cr)), regular_(regular), bold_(bold) {}
    ~TGlyphShaper() {
        for (auto* font : fonts_)
            cairo_scaled_font_destroy(font);
    }
    TGlyphShaper(const TGlyphShaper&) = delete;
    TGlyphShaper& operator=(const TGlyphShaper&) = delete;

    // The text shaped, cut with "…" to fit maxWidth points (0: any width).
    const TShapedText& Shape(const std::string& text, bool bold, double maxWidth = 0,
                             double size = 0) {
        std::string key = text;
        key += '\x1f';
        key += bold ? 'b' : 'r';
        key += std::to_string(static_cast<int>(maxWidth * 10)) + "/" +
               std::to_string(static_cast<int>(size * 10));
        if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
        if (cache_.size() > kMaxCached) cache_.clear();
        TShapedText shaped = ShapeLine(text, bold, size);
        if (maxWidth > 0 && shaped.width > maxWidth) shaped = Cut(text, bold, size, maxWidth);
        return cache_.emplace(std::move(key), std::move(shaped)).first->second;
    }

private:
    static constexpr std::size_t kMaxCached = 50000;

    TShapedText ShapeLine(const std::string& text, bool bold, double size) {
        const PangoFontDescription* base = bold ? bold_ : regular_;
        TCairoPtr<PangoFontDescription> sized;
        if (size > 0) {
            sized.reset(pango_font_description_copy(base));
            pango_font_description_set_absolute_size(sized.get(), size * PANGO_SCALE);
            base = sized.get();
        }
        pango_layout_set_font_description(layout_.get(), base);
        pango_layout_set_text(layout_.get(), text.data(), static_cast<int>(text.size()));
        TShapedText shaped;
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout_.get(), 0);
        double x = 0;
        for (GSList* item = line != nullptr ? line->runs : nullptr; item; item = item->next) {
            auto* run = static_cast<PangoGlyphItem*>(item->data);
            auto& out = shaped.runs.emplace_back();
            out.font =
                Hold(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run->item->analysis.font)));
            for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
                const PangoGlyphInfo& g = run->glyphs->glyphs[i];
                if ((g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0 && g.glyph != PANGO_GLYPH_EMPTY)
                    out.glyphs.push_back({g.glyph, x + g.geometry.x_offset / double(PANGO_SCALE),
                                          g.geometry.y_offset / double(PANGO_SCALE)});
                x += g.geometry.width / double(PANGO_SCALE);
            }
        }
        shaped.width = x;
        return shaped;
    }

    // The longest start of the text that fits with "…" after it.
    TShapedText Cut(const std::string& text, bool bold, double size, double maxWidth) {
        std::string prefix = text;
        while (!prefix.empty()) {
            do
                prefix.pop_back();  // whole characters only
            while (!prefix.empty() && (static_cast<unsigned char>(prefix.back()) & 0xC0) == 0x80);
            if (!prefix.empty() && static_cast<unsigned char>(prefix.back()) >= 0xC0)
                prefix.pop_back();
            TShapedText shaped = ShapeLine(prefix + "…", bold, size);
            if (shaped.width <= maxWidth) return shaped;
        }
        return {};
    }

    cairo_scaled_font_t* Hold(cairo_scaled_font_t* font) {
        if (font != nullptr && fonts_.insert(font).second) cairo_scaled_font_reference(font);
        return font;
    }

    TCairoPtr<PangoLayout> layout_;
    const PangoFontDescription* regular_;
    const PangoFontDescription* bold_;
    std::unordered_map<std::string, TShapedText> cache_;
    std::unordered_set<cairo_scaled_font_t*> fonts_;
};

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

class TPdfWriter {
public:
    TPdfWriter(const TReportDocument& doc, std::string& out)
        : doc_(doc),
          g_(Geometry(doc)),
          surface_(cairo_pdf_surface_create_for_stream(AppendBytes, &out, g_.width, g_.height)),
          cr_(cairo_create(surface_.get())) {
        cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE, doc.title.c_str());
        font_.reset(pango_font_description_from_string(kReportFontFamily));
        pango_font_description_set_absolute_size(font_.get(), g_.fontSize * PANGO_SCALE);
        bold_.reset(pango_font_description_copy(font_.get()));
        pango_font_description_set_weight(bold_.get(), PANGO_WEIGHT_BOLD);
        shaper_.emplace(cr_.get(), font_.get(), bold_.get());
        BuildColumns();
    }

    void Write() {
        const auto lines = BodyLines(doc_);
        const auto starts = Paginate(lines, g_);
        const int pages = static_cast<int>(starts.size()) - 1;
        for (int p = 0; p < pages; ++p) {
            Header(p + 1, pages);
            Body(lines, starts[static_cast<std::size_t>(p)],
                 starts[static_cast<std::size_t>(p) + 1]);
            Bottom(p + 1 == pages);
            Flush();
            cairo_show_page(cr_.get());
        }
        shaper_.reset();
        cairo_surface_finish(surface_.get());
        if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS)
            throw EReportError(std::string("无法产生 PDF: ") +
                               cairo_status_to_string(cairo_surface_status(surface_.get())));
    }

private:
    // Columns scale down together when the layout is wider than the page.
    void BuildColumns() {
        double total = 0;
        for (const auto& c : doc_.columns)
            total += c.widthMm * kPointsPerMm;
        const double room = g_.width - 2 * g_.margin;
        const double scale = total > room ? room / total : 1.0;
        double x = g_.margin;
        for (const auto& column : doc_.columns) {
            const double width = column.widthMm * kPointsPerMm * scale;
            lefts_.push_back(x);
            widths_.push_back(width - kCellPaddingMm * kPointsPerMm);
            x += width;
        }
        tableWidth_ = x - g_.margin;
    }

    // Queues the text with its top at y: from x, or ending at x (align 1), or centred (0.5).
    void Text(const std::string& text, double x, double y, bool bold, double align = 0,
              double maxWidth = 0, double size = 0) {
        const TShapedText& shaped = shaper_->Shape(text, bold, maxWidth, size);
        const double left = x - align * shaped.width;
        const double base = y + (size > 0 ? size : g_.fontSize) * 1.1;
        for (const auto& run : shaped.runs) {
            auto& queue = pending_[run.font];
            for (const auto& glyph : run.glyphs)
                queue.push_back({glyph.index, left + glyph.x, base + glyph.y});
        }
    }

    // Draws the queued glyphs of the page, one call per font.
    void Flush() {
        cairo_set_source_rgb(cr_.get(), 0, 0, 0);
        for (auto& [font, glyphs] : pending_) {
            if (glyphs.empty()) continue;
            cairo_set_scaled_font(cr_.get(), font);
            cairo_show_glyphs(cr_.get(), glyphs.data(), static_cast<int>(glyphs.size()));
            glyphs.clear();
        }
    }

    void Rule(double y) {
        cairo_set_line_width(cr_.get(), 0.6);
        cairo_move_to(cr_.get(), g_.margin, y);
        cairo_line_to(cr_.get(), g_.margin + tableWidth_, y);
        cairo_stroke(cr_.get());
    }

    void Row(const std::vector<std::string>& cells, double y, bool bold) {
        for (std::size_t c = 0; c < cells.size() && c < widths_.size(); ++c) {
            const bool right = doc_.columns[c].alignRight;
            Text(cells[c], right ? lefts_[c] + widths_[c] : lefts_[c], y, bold, right ? 1 : 0,
                 widths_[c]);
        }
    }

    void Header(int page, int pages) {
        const double left = g_.margin, right = g_.width - g_.margin;
        Text(doc_.title, g_.width / 2, g_.margin, true, 0.5, 0, g_.fontSize * 1.8);
        const double meta = g_.margin + g_.fontSize * 2.2 + g_.lineHeight * 0.2;
        Text(doc_.company, left, meta, false);
        Text("打印日期: " + doc_.printDate, g_.width / 2, meta, false, 0.5);
        Text(PageNumberText(page, pages), right, meta, false, 1);
        std::vector<std::string> titles;
        for (const auto& column : doc_.columns)
            titles.push_back(column.title);
        Row(titles, g_.bodyTop - g_.lineHeight * 1.15, true);
        Rule(g_.bodyTop - g_.lineHeight * 0.1);
    }

    void Body(const std::vector<TBodyLine>& lines, std::size_t from, std::size_t to) {
        double y = g_.bodyTop;
        for (std::size_t i = from; i < to; ++i, y += g_.lineHeight) {
            const TBodyLine& line = lines[i];
            switch (line.kind) {
                case TBodyLine::TKind::Row:
                    Row(line.group->rows[line.row], y, false);
                    break;
                case TBodyLine::TKind::Group:
                    Text(line.group->label, g_.margin, y, true);
                    break;
                case TBodyLine::TKind::Count:
                    Text(GroupCountText(line.group->rows.size()), g_.margin, y, true);
                    break;
                case TBodyLine::TKind::Total:
                    Text(TotalCountText(doc_.rowCount), g_.margin, y, true);
                    break;
            }
        }
    }

    // The footer lines, then the sign-off lines side by side, at the page's bottom.
    void Bottom(bool last) {
        std::vector<std::string> lines;
        if (doc_.footer.everyPage || last)
            for (const auto& l : doc_.footer.lines)
                lines.push_back(l);
        if ((doc_.signOff.everyPage || last) && !doc_.signOff.lines.empty()) {
            std::string joined;
            for (const auto& l : doc_.signOff.lines)
                joined += (joined.empty() ? "" : "        ") + l;
            lines.push_back(joined);
        }
        if (lines.empty()) return;
        double y = g_.height - g_.margin - g_.lineHeight * static_cast<double>(lines.size());
        Rule(y - g_.lineHeight * 0.2);
        for (const auto& l : lines) {
            Text(l, g_.margin, y, false, 0, tableWidth_);
            y += g_.lineHeight;
        }
    }

    const TReportDocument& doc_;
    TPageGeometry g_;
    TCairoPtr<cairo_surface_t> surface_;
    TCairoPtr<cairo_t> cr_;
    TCairoPtr<PangoFontDescription> font_, bold_;
    std::optional<TGlyphShaper> shaper_;
    std::unordered_map<cairo_scaled_font_t*, std::vector<cairo_glyph_t>> pending_;
    std::vector<double> lefts_, widths_;
    double tableWidth_ = 0;
};

// The module is unloaded after every run, but the text libraries it brought in must stay:
// Pango registers its types with GLib, which never forgets them, and a Pango loaded again
// would register them a second time and fail. Taking one more reference with RTLD_NODELETE
// keeps each library in the process for good (RTLD_NOLOAD: only those already there).
void PinTextLibraries() {
    for (const char* library :
         {"libpango-1.0.so.0", "libpangoft2-1.0.so.0", "libpangocairo-1.0.so.0", "libcairo.so.2",
          "libharfbuzz.so.0", "libfontconfig.so.1", "libfreetype.so.6"})
        dlopen(library, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

int CountPdfPages(const TReportDocument& document) {
    return static_cast<int>(Paginate(BodyLines(document), Geometry(document)).size()) - 1;
}

std::string RenderPdf(const TReportDocument& document) {
    static const bool pinned = (PinTextLibraries(), true);
    (void)pinned;
    std::string out;
    TPdfWriter(document, out).Write();
    return out;
}

}  // namespace kv
