/*
 * Converts platform values to Qt ones and back: colours, font families, fonts, keys, shift states,
 * mouse buttons and cursors. Fonts are built once per name, height and style set, then kept in a
 * function-level cache for the rest of the process. Family names from the forms are mapped onto
 * two installed families, with the CJK family always added as a fallback. Key conversion keeps the
 * key pad's operators apart from the same characters typed elsewhere.
 */
#include "platform/widgetset/qt/QtConvert.h"

#include <QStringList>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/core/SysUtils.h"
#include "platform/ui/Messages.h"

namespace kv {

namespace {

constexpr const char* kCjkFamily = "WenQuanYi Zen Hei";
constexpr const char* kSansFamily = "DejaVu Sans";

// Names that take the CJK family; an empty name does too, through MappedFamily.
bool IsChineseSystemFont(const std::string& name) {
    static const char* const names[] = {"宋体",     "新宋体",   "SimSun",   "NSimSun",
                                        "黑体",     "SimHei",   "细明体",   "MingLiU",
                                        "新细明体", "PMingLiU", "Fixedsys", "System"};
    for (const char* known : names)
        if (SameText(name, known)) return true;
    return false;
}

// Names that take the sans-serif family.
bool IsWesternDialogFont(const std::string& name) {
    static const char* const names[] = {"Tahoma",         "MS Sans Serif", "Microsoft Sans Serif",
                                        "Arial",          "Verdana",       "MS Shell Dlg",
                                        "MS Shell Dlg 2", "Segoe UI"};
    for (const char* known : names)
        if (SameText(name, known)) return true;
    return false;
}

}  // namespace

QColor ToQColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    // The colour is resolved first, so system colours convert to their current RGB.
    const auto value = static_cast<std::uint32_t>(rgb);
    // Red is the lowest byte, green the next, blue the third: 0x0000FF converts to pure red.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QString MappedFamily(const std::string& name) {
    // An empty name maps to the CJK family as well.
    if (name.empty() || IsChineseSystemFont(name)) return QString::fromUtf8(kCjkFamily);
    if (IsWesternDialogFont(name)) return QString::fromUtf8(kSansFamily);
    return ToQString(name);
}

const QFont& ToQFont(const TFont& font) {
    using TKey = std::tuple<std::string, int, int>;
    // The cache lives for the process. std::map nodes never move, so a returned reference stays
    // valid while later fonts are added.
    static std::map<TKey, QFont> fonts;
    int styles = 0;
    // Each style value from fsBold to fsStrikeOut sets its own bit, so fonts that differ only in
    // style are cached apart.
    for (int s = fsBold; s <= fsStrikeOut; ++s)
        if (font.Style().Contains(static_cast<TFontStyle>(s))) styles |= 1 << s;
    const TKey key{font.Name(), font.Height(), styles};
    const auto found = fonts.find(key);
    if (found != fonts.end()) return found->second;
    QFont qfont;
    // The mapped family comes first and the CJK family behind it covers characters the first
    // lacks.
    qfont.setFamilies({MappedFamily(font.Name()), QString::fromUtf8(kCjkFamily)});
    // A negative height is the character's height, a positive one the cell's, which is about
    // an eighth more than the character.
    const int height = font.Height() == 0 ? -13 : font.Height();
    // Height 0 becomes -13, giving 13 pixels; -16 gives 16; 16 gives 16 * 7 / 8 = 14; 1 would give
    // 0, so at least 1 is used.
    qfont.setPixelSize(height < 0 ? -height : std::max(1, height * 7 / 8));
    qfont.setBold(font.Style().Contains(fsBold));
    qfont.setItalic(font.Style().Contains(fsItalic));
    qfont.setUnderline(font.Style().Contains(fsUnderline));
    qfont.setStrikeOut(font.Style().Contains(fsStrikeOut));
    // Whole pixels, as the forms' layouts were made for.
    qfont.setHintingPreference(QFont::PreferFullHinting);
    qfont.setStyleStrategy(QFont::PreferAntialias);
    return fonts.emplace(key, qfont).first->second;
}

Word VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    // Letters give 'A' to 'Z' whether or not Shift is held.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<Word>('A' + qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // Digits typed on the key pad give the numeric key pad codes; the same digits elsewhere
        // give '0' to '9'.
        if (modifiers.testFlag(Qt::KeypadModifier))
            return static_cast<Word>(VK_NUMPAD0 + qtKey - Qt::Key_0);
        return static_cast<Word>('0' + qtKey - Qt::Key_0);
    }
    // F1 to F12 map in order; function keys beyond F12 fall through to the table and, not being in
    // it, give 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return static_cast<Word>(VK_F1 + qtKey - Qt::Key_F1);
    // Built once on first use. Backtab (Shift+Tab) gives the same VK_TAB as Tab, and Return and
    // Enter both give VK_RETURN.
    static const std::map<int, Word> keys = {
        {Qt::Key_Backspace, VK_BACK},    {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN},     {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL},   {Qt::Key_Alt, VK_MENU},      {Qt::Key_Pause, VK_PAUSE},
        {Qt::Key_CapsLock, VK_CAPITAL},  {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},      {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},         {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},       {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},     {Qt::Key_Help, VK_HELP},     {Qt::Key_Clear, VK_CLEAR},
        {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
        {Qt::Key_Slash, VK_DIVIDE},
    };
    const auto found = keys.find(qtKey);
    if (found == keys.end()) return 0;
    // Outside the key pad these keys are typed characters, not the key pad's keys.
    const bool keypadOnly = found->second == VK_MULTIPLY || found->second == VK_ADD ||
                            found->second == VK_SUBTRACT || found->second == VK_DIVIDE;
    // So "+" typed on the main keyboard gives 0, and VK_ADD comes only from the key pad.
    if (keypadOnly && !modifiers.testFlag(Qt::KeypadModifier)) return 0;
    return found->second;
}

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift;
    if (modifiers.testFlag(Qt::ShiftModifier)) shift.Include(ssShift);
    if (modifiers.testFlag(Qt::ControlModifier)) shift.Include(ssCtrl);
    if (modifiers.testFlag(Qt::AltModifier)) shift.Include(ssAlt);
    if (buttons.testFlag(Qt::LeftButton)) shift.Include(ssLeft);
    if (buttons.testFlag(Qt::RightButton)) shift.Include(ssRight);
    if (buttons.testFlag(Qt::MiddleButton)) shift.Include(ssMiddle);
    return shift;
}

// On false, result is left as it was; buttons other than left, right and middle are not converted.
bool MouseButtonOf(Qt::MouseButton button, TMouseButton& result) {
    switch (button) {
        case Qt::LeftButton:
            result = mbLeft;
            return true;
        case Qt::RightButton:
            result = mbRight;
            return true;
        case Qt::MiddleButton:
            result = mbMiddle;
            return true;
        default:
            return false;
    }
}

Qt::CursorShape CursorShapeOf(TCursor cursor) {
    switch (cursor) {
        case crNone:
            return Qt::BlankCursor;
        case crCross:
            return Qt::CrossCursor;
        case crIBeam:
            return Qt::IBeamCursor;
        case crSizeNESW:
            return Qt::SizeBDiagCursor;
        case crSizeNS:
        case crVSplit:
            return Qt::SizeVerCursor;
        case crSizeNWSE:
            return Qt::SizeFDiagCursor;
        case crSizeWE:
        case crHSplit:
            return Qt::SizeHorCursor;
        case crUpArrow:
            return Qt::UpArrowCursor;
        case crHourGlass:
        case crSQLWait:
            return Qt::WaitCursor;
        case crAppStart:
            return Qt::BusyCursor;
        case crDrag:
        case crMultiDrag:
            return Qt::DragCopyCursor;
        case crNoDrop:
        case crNo:
            return Qt::ForbiddenCursor;
        case crHelp:
            return Qt::WhatsThisCursor;
        case crHandPoint:
            return Qt::PointingHandCursor;
        case crSizeAll:
            return Qt::SizeAllCursor;
        // Every cursor not listed, crDefault among them, shows the arrow.
        default:
            return Qt::ArrowCursor;
    }
}

}  // namespace kv
