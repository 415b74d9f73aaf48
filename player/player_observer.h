#pragma once
// CPlayerObserver: what the page hosting a player hears about its playback (Steps 1 and 4
// redraw the row of the item being played). Called on the user-interface thread.
class CPlayerObserver
{
public:
    virtual ~CPlayerObserver() = default;

    virtual void OnPlayStarted() = 0;
    virtual void OnPlayPaused() = 0;
    virtual void OnPlayStopped() = 0;
};
