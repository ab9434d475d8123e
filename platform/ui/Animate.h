// TAnimate: a small animation that plays a sequence of pictures, as the platform's animation
// control plays the system's short clips (searching for a file, copying, ...). Here the
// pictures are drawn in code and a timer of the widgetset steps through them, so it plays on
// every backend, the headless one included (its virtual clock drives the timer).
#pragma once

#include <cstdint>

#include "platform/core/TypInfo.h"
#include "platform/ui/Controls.h"

namespace kv {

// The system's clips this platform draws: none, or the magnifier over a page of "find file".
KV_ENUM(TCommonAVI, aviNone, aviFindFile);

class TAnimate : public TCustomControl {
    KV_CLASS(TAnimate, TCustomControl)
public:
    explicit TAnimate(TComponent* owner);
    ~TAnimate() override;

    // Playing: the timer steps from StartFrame to StopFrame and starts over (Repetitions times,
    // 0 = until stopped). Stopped, the control shows the frame it reached.
    bool Active() const { return active_; }
    void SetActive(bool value);
    TCommonAVI CommonAVI() const { return commonAvi_; }
    void SetCommonAVI(TCommonAVI value);
    // Frames count from 1; 0 for StopFrame means the clip's last frame.
    int StartFrame() const { return startFrame_; }
    void SetStartFrame(int value);
    int StopFrame() const { return stopFrame_; }
    void SetStopFrame(int value);
    int Repetitions() const { return repetitions_; }
    void SetRepetitions(int value) { repetitions_ = value < 0 ? 0 : value; }
    // The number of pictures of the clip (0 for aviNone) and the one shown now.
    int FrameCount() const;
    int Frame() const { return frame_; }
    // Shows one frame (stopping the play).
    void Seek(int frame);
    // How long a frame shows, in milliseconds.
    static constexpr unsigned kFrameInterval = 66;

    void Loaded() override;
    void WndProc(TMessage& message) override;

    TNotifyEvent OnOpen;
    TNotifyEvent OnStart;
    TNotifyEvent OnStop;

protected:
    void Paint() override;

private:
    int LastFrame() const;
    void StartTimer();
    void StopTimer();
    void Step();

    bool active_ = false;
    bool activeWhenLoaded_ = false;
    bool timing_ = false;
    TCommonAVI commonAvi_ = aviNone;
    int startFrame_ = 1;
    int stopFrame_ = 0;
    int repetitions_ = 0;
    int played_ = 0;
    int frame_ = 1;
};

}  // namespace kv
