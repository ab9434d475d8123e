#include "suite/reportmodule/PdfReport.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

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

// Estimated width in em of one UTF-8 character by its leading byte and code point: East Asian
// characters take a full em, others about six tenths.
double CharEm(char32_t cp) {
    return cp >= 0x2E80 ? 1.0 : 0.6;
}

// The text cut (with "…") to fit the width in points at the font size.
std::string Fit(const std::string& text, double widthPoints, double fontSize) {
    const double limit = widthPoints / fontSize;
    double em = 0;
    std::size_t i = 0, cut = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? lead : lead & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        em += CharEm(cp);
        if (em <= limit - 1.0) cut = i + n;  // room for the ellipsis
        if (em > limit) return text.substr(0, cut) + "…";
        i += n;
    }
    return text;
}

// Tab-separated text never holds a tab or line break of its own.
void AppendCell(std::string& out, const std::string& text) {
    for (const char c : text)
        out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
}

struct TCairoDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    void operator()(cairo_t* c) const { cairo_destroy(c); }
    void operator()(PangoLayout* l) const { g_object_unref(l); }
    void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
    void operator()(PangoTabArray* t) const { pango_tab_array_free(t); }
    void operator()(PangoAttrList* a) const { pango_attr_list_unref(a); }
};
template <class T>
using TCairoPtr = std::unique_ptr<T, TCairoDeleter>;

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
          cr_(cairo_create(surface_.get())),
          layout_(pango_cairo_create_layout(cr_.get())) {
        cairo_pdf_surface_set_metadata(surface_.get(), CAIRO_PDF_METADATA_TITLE, doc.title.c_str());
        font_.reset(pango_font_description_from_string(kReportFontFamily));
        pango_font_description_set_absolute_size(font_.get(), g_.fontSize * PANGO_SCALE);
        bold_.reset(pango_font_description_copy(font_.get()));
        pango_font_description_set_weight(bold_.get(), PANGO_WEIGHT_BOLD);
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
            cairo_show_page(cr_.get());
        }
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
        double x = 0;
        tabs_.reset(pango_tab_array_new(static_cast<int>(doc_.columns.size()), FALSE));
        for (std::size_t i = 0; i < doc_.columns.size(); ++i) {
            const double width = doc_.columns[i].widthMm * kPointsPerMm * scale;
            const bool right = doc_.columns[i].alignRight && i > 0;
            const double stop = right ? x + width - kCellPaddingMm * kPointsPerMm : x;
            pango_tab_array_set_tab(tabs_.get(), static_cast<int>(i),
                                    right ? PANGO_TAB_RIGHT : PANGO_TAB_LEFT,
                                    static_cast<int>(stop * PANGO_SCALE));
            widths_.push_back(width - kCellPaddingMm * kPointsPerMm);
            x += width;
        }
        tableWidth_ = x;
    }

    // A single-line text at (x, y); right-aligned when align is 1, centred when 0.5.
    void Text(const std::string& text, double x, double y, const PangoFontDescription* font,
              double align = 0, double size = 0) {
        TCairoPtr<PangoLayout> layout(pango_cairo_create_layout(cr_.get()));
        TCairoPtr<PangoFontDescription> f(pango_font_description_copy(font));
        if (size > 0) pango_font_description_set_absolute_size(f.get(), size * PANGO_SCALE);
        pango_layout_set_font_description(layout.get(), f.get());
        pango_layout_set_text(layout.get(), text.c_str(), -1);
        int w = 0, h = 0;
        pango_layout_get_size(layout.get(), &w, &h);
        cairo_move_to(cr_.get(), x - align * w / PANGO_SCALE, y);
        pango_cairo_show_layout(cr_.get(), layout.get());
    }

    void Rule(double y) {
        cairo_set_line_width(cr_.get(), 0.6);
        cairo_move_to(cr_.get(), g_.margin, y);
        cairo_line_to(cr_.get(), g_.margin + tableWidth_, y);
        cairo_stroke(cr_.get());
    }

    void Header(int page, int pages) {
        const double left = g_.margin, right = g_.width - g_.margin;
        Text(doc_.title, g_.width / 2, g_.margin, bold_.get(), 0.5, g_.fontSize * 1.8);
        const double meta = g_.margin + g_.fontSize * 2.2 + g_.lineHeight * 0.2;
        Text(doc_.company, left, meta, font_.get());
        Text("打印日期: " + doc_.printDate, g_.width / 2, meta, font_.get(), 0.5);
        Text(PageNumberText(page, pages), right, meta, font_.get(), 1);
        const double titles = g_.bodyTop - g_.lineHeight * 1.15;
        std::string line;
        for (std::size_t i = 0; i < doc_.columns.size(); ++i) {
            if (i > 0) line += '\t';
            AppendCell(line, Fit(doc_.columns[i].title, widths_[i], g_.fontSize));
        }
        Lines(line, titles, nullptr, true);
        Rule(g_.bodyTop - g_.lineHeight * 0.1);
    }

    // Draws the text of several lines with the column tabs at y, each line exactly one line
    // high; bold ranges (byte offsets) from `boldRanges`, or all of it when allBold.
    void Lines(const std::string& text, double y,
               const std::vector<std::pair<unsigned, unsigned>>* boldRanges, bool allBold) {
        pango_layout_set_font_description(layout_.get(), allBold ? bold_.get() : font_.get());
        pango_layout_set_tabs(layout_.get(), tabs_.get());
        TCairoPtr<PangoAttrList> attrs(pango_attr_list_new());
        PangoAttribute* height =
            pango_attr_line_height_new_absolute(static_cast<int>(g_.lineHeight * PANGO_SCALE));
        pango_attr_list_insert(attrs.get(), height);
        if (boldRanges != nullptr) {
            for (const auto& [start, end] : *boldRanges) {
                PangoAttribute* weight = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
                weight->start_index = start;
                weight->end_index = end;
                pango_attr_list_insert(attrs.get(), weight);
            }
        }
        pango_layout_set_attributes(layout_.get(), attrs.get());
        pango_layout_set_text(layout_.get(), text.c_str(), static_cast<int>(text.size()));
        cairo_move_to(cr_.get(), g_.margin, y);
        pango_cairo_show_layout(cr_.get(), layout_.get());
    }

    void Body(const std::vector<TBodyLine>& lines, std::size_t from, std::size_t to) {
        std::string text;
        std::vector<std::pair<unsigned, unsigned>> bold;
        for (std::size_t i = from; i < to; ++i) {
            if (i > from) text += '\n';
            const auto start = static_cast<unsigned>(text.size());
            const TBodyLine& line = lines[i];
            switch (line.kind) {
                case TBodyLine::TKind::Row: {
                    const auto& cells = line.group->rows[line.row];
                    for (std::size_t c = 0; c < cells.size(); ++c) {
                        if (c > 0) text += '\t';
                        AppendCell(text, Fit(cells[c], widths_[c], g_.fontSize));
                    }
                    continue;
                }
                case TBodyLine::TKind::Group:
                    AppendCell(text, line.group->label);
                    break;
                case TBodyLine::TKind::Count:
                    AppendCell(text, GroupCountText(line.group->rows.size()));
                    break;
                case TBodyLine::TKind::Total:
                    AppendCell(text, TotalCountText(doc_.rowCount));
                    break;
            }
            bold.emplace_back(start, static_cast<unsigned>(text.size()));
        }
        if (!text.empty()) Lines(text, g_.bodyTop, &bold, false);
    }

    // The footer lines, then the sign-off lines side by side, at the page's bottom.
    void Bottom(bool last) {
        std::vector<std::string> lines;
        const bool footer = doc_.footer.everyPage || last;
        const bool signOff = doc_.signOff.everyPage || last;
        if (footer)
            for (const auto& l : doc_.footer.lines)
                lines.push_back(l);
        if (signOff && !doc_.signOff.lines.empty()) {
            std::string joined;
            for (const auto& l : doc_.signOff.lines)
                joined += (joined.empty() ? "" : "        ") + l;
            lines.push_back(joined);
        }
        if (lines.empty()) return;
        double y = g_.height - g_.margin - g_.lineHeight * static_cast<double>(lines.size());
        Rule(y - g_.lineHeight * 0.2);
        for (const auto& l : lines) {
            std::string clean;
            AppendCell(clean, l);
            Text(clean, g_.margin, y, font_.get());
            y += g_.lineHeight;
        }
    }

    const TReportDocument& doc_;
    TPageGeometry g_;
    TCairoPtr<cairo_surface_t> surface_;
    TCairoPtr<cairo_t> cr_;
    TCairoPtr<PangoLayout> layout_;
    TCairoPtr<PangoFontDescription> font_, bold_;
    TCairoPtr<PangoTabArray> tabs_;
    std::vector<double> widths_;
    double tableWidth_ = 0;
};

}  // namespace

int CountPdfPages(const TReportDocument& document) {
    return static_cast<int>(Paginate(BodyLines(document), Geometry(document)).size()) - 1;
}

std::string RenderPdf(const TReportDocument& document) {
    std::string out;
    TPdfWriter(document, out).Write();
    return out;
}

}  // namespace kv
