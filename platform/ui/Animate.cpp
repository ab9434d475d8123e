/*
 * Plays the control's built-in clip. A widgetset timer sends WM_TIMER to WndProc, which calls Step
 * to move frame_ on and repaint, and Paint draws the current frame with DrawFindFile. SetActive is
 * the single place that starts or stops the timer and raises OnStart or OnStop. While the
 * component loads, it only records the wanted state, which Loaded applies once the frame is
 * clamped. The timing_ flag lets StopTimer run from both SetActive and the destructor but kill the
 * timer only once.
 */
#include "platform/ui/Animate.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/ControlsPublish.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgetset.h"

namespace kv {

KV_REGISTER_CLASS(TAnimate);

namespace {

constexpr UINT kAnimateTimer = 1;
// The "find file" clip: the magnifier goes once round the page in this many pictures.
constexpr int kFindFileFrames = 16;

// Approximates a circle by a 12-cornered polygon with corners rounded to whole pixels; for centre
// (0,0) and radius 10, corner 0 is (10,0) and corner 3 is (0,10).
std::vector<TPoint> Circle(double cx, double cy, double radius) {
    constexpr int kCorners = 12;
    std::vector<TPoint> points;
    for (int i = 0; i < kCorners; ++i) {
        const double angle = 2 * std::numbers::pi * i / kCorners;
        points.push_back(Point(static_cast<int>(std::lround(cx + radius * std::cos(angle))),
                               static_cast<int>(std::lround(cy + radius * std::sin(angle)))));
    }
    return points;
}

// One picture of the clip: a page with lines of text, the magnifier at its place on the
// round for that frame.
void DrawFindFile(TCanvas& canvas, const TRect& area, int frame) {
    // The floor of 8 keeps the page's eighths from being zero on a tiny or empty area.
    const int w = std::max(area.Right - area.Left, 8);
    const int h = std::max(area.Bottom - area.Top, 8);
    // The page spans 1/8 to 5/8 of the width and 1/8 to 7/8 of the height: a 100x80 area at the
    // origin gives (12,10)-(62,70).
    const TRect page =
        Rect(area.Left + w / 8, area.Top + h / 8, area.Left + w * 5 / 8, area.Top + h * 7 / 8);
    canvas.Brush()->SetColor(clWhite);
    canvas.Pen()->SetColor(clBlack);
    canvas.Rectangle(page);
    for (int y = page.Top + 3; y < page.Bottom - 2; y += 3) {
        canvas.MoveTo(page.Left + 2, y);
        canvas.LineTo(page.Right - 2, y);
    }
    // Frame 1 sits at angle 0 and frame 16 one step short of a full turn, so starting over at
    // frame 1 continues the round.
    const double angle = 2 * std::numbers::pi * (frame - 1) / kFindFileFrames;
    // The round has its centre at 55% and 45% of the area, with radii of 20% of the width and of
    // the height. For 100x80 at frame 1 this gives cx 75 and cy 36, with a radius of 100/5 = 20.
    const double cx = area.Left + w * 0.55 + w * 0.2 * std::cos(angle);
    const double cy = area.Top + h * 0.45 + h * 0.2 * std::sin(angle);
    const double radius = std::max(w, h) / 5.0;
    canvas.Brush()->SetColor(clAqua);
    canvas.Polygon(Circle(cx, cy, radius));
    // The handle is drawn 2 pixels wide, from 0.7 to 1.6 radii down and to the right. The width
    // goes back to 1 so the next frame's page lines are thin.
    canvas.Pen()->SetWidth(2);
    canvas.MoveTo(static_cast<int>(cx + radius * 0.7), static_cast<int>(cy + radius * 0.7));
    canvas.LineTo(static_cast<int>(cx + radius * 1.6), static_cast<int>(cy + radius * 1.6));
    canvas.Pen()->SetWidth(1);
}

}  // namespace

TAnimate::TAnimate(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 100, 80);
    SetParentColor(true);
}

TAnimate::~TAnimate() {
    StopTimer();
}

int TAnimate::FrameCount() const {
    return commonAvi_ == aviFindFile ? kFindFileFrames : 0;
}

int TAnimate::LastFrame() const {
    const int count = FrameCount();
    // A StopFrame of 0 or beyond the clip means the last frame: StopFrame 20 with 16 frames gives
    // 16.
    return stopFrame_ <= 0 || stopFrame_ > count ? count : stopFrame_;
}

void TAnimate::SetCommonAVI(TCommonAVI value) {
    if (value == commonAvi_) return;
    commonAvi_ = value;
    // The max with 1 keeps clamp's upper bound from falling below its lower one when there is no
    // clip, leaving frame_ at 1.
    frame_ = std::clamp(startFrame_, 1, std::max(FrameCount(), 1));
    if (FrameCount() == 0) SetActive(false);
    if (OnOpen) OnOpen(this);
    Invalidate();
}

void TAnimate::SetStartFrame(int value) {
    startFrame_ = std::max(value, 1);
}

void TAnimate::SetStopFrame(int value) {
    stopFrame_ = std::max(value, 0);
}

void TAnimate::SetActive(bool value) {
    // Properties may arrive in any order while loading, so Active waits for Loaded, after
    // CommonAVI is known.
    if (Loading()) {
        activeWhenLoaded_ = value;
        return;
    }
    if (value && FrameCount() == 0) value = false;  // nothing to play
    if (value == active_) return;
    active_ = value;
    if (active_) {
        played_ = 0;
        // A StartFrame past the stop frame starts at the stop frame: start 5 and stop 3 play frame
        // 3 only.
        frame_ = std::clamp(startFrame_, 1, LastFrame());
        StartTimer();
        if (OnStart) OnStart(this);
    } else {
        StopTimer();
        if (OnStop) OnStop(this);
    }
    Invalidate();
}

void TAnimate::Seek(int frame) {
    SetActive(false);
    frame_ = std::clamp(frame, 1, std::max(FrameCount(), 1));
    Invalidate();
}

void TAnimate::Loaded() {
    TCustomControl::Loaded();
    frame_ = std::clamp(startFrame_, 1, std::max(FrameCount(), 1));
    SetActive(activeWhenLoaded_);
}

void TAnimate::StartTimer() {
    Widgetset().SetTimer(Handle(), kAnimateTimer, kFrameInterval);
    timing_ = true;
}

void TAnimate::StopTimer() {
    // KillTimer is called only while a handle exists.
    if (!timing_) return;
    timing_ = false;
    if (HandleAllocated()) Widgetset().KillTimer(Handle(), kAnimateTimer);
}

void TAnimate::Step() {
    if (!active_) return;
    // With Repetitions 2 and frames 1 to 16, the first arrival at 16 sets played_ to 1 and starts
    // over. The second sets it to 2 and stops at 16.
    if (frame_ < LastFrame()) {
        ++frame_;
    } else if (repetitions_ > 0 && ++played_ >= repetitions_) {
        SetActive(false);  // the last picture stays
        return;
    } else {
        frame_ = std::clamp(startFrame_, 1, LastFrame());
    }
    Invalidate();
}

void TAnimate::WndProc(TMessage& message) {
    // Only this control's timer is handled here; every other message goes to the base window
    // procedure.
    if (message.Msg == WM_TIMER && message.WParam == kAnimateTimer) {
        Step();
        return;
    }
    TCustomControl::WndProc(message);
}

void TAnimate::Paint() {
    TCanvas& canvas = *Canvas();
    canvas.Brush()->SetColor(Color());
    // The background is filled first, so aviNone shows an empty area in the control's colour.
    canvas.FillRect(ClientRect());
    if (commonAvi_ == aviFindFile) DrawFindFile(canvas, ClientRect(), frame_);
}

KV_PUBLISHED(TAnimate) {
    b.Property("Active", &T::Active, &T::SetActive).Default(0);
    PublishControlMembers(b, "Align Anchors Color");
    b.Property("CommonAVI", &T::CommonAVI, &T::SetCommonAVI).Default(aviNone);
    PublishControlMembers(b, "Enabled ParentColor ParentShowHint");
    b.Property("Repetitions", &T::Repetitions, &T::SetRepetitions).Default(0);
    PublishControlMembers(b, "ShowHint");
    b.Property("StartFrame", &T::StartFrame, &T::SetStartFrame).Default(1);
    b.Property("StopFrame", &T::StopFrame, &T::SetStopFrame).Default(0);
    PublishControlMembers(b, "Visible");
    b.Event("OnOpen", &T::OnOpen);
    b.Event("OnStart", &T::OnStart);
    b.Event("OnStop", &T::OnStop);
}

}  // namespace kv
