// Step 2's word on what a format cannot keep, from the engine's table of containers.
#include <gtest/gtest.h>

#include "core/left_out.h"

// The whole note is compared, so the order of the parts and the "and" before the last one count
// too. An empty note means that nothing is lost.
TEST(LeftOut, SaysWhatTheContainerCannotHold)
{
    struct Case
    {
        const char* muxer;
        bool audioOnly;
        // The second flag stands for DVD and Blu-ray subtitles: webm has no note for {true,
        // false}, while mp4 names them for {false, true}. With audioOnly set, flac and mp3 mention
        // no subtitles even when both flags are on.
        INPUTSUBTITLES subtitles;
        const char* note;
    };
    const INPUTSUBTITLES none;
    const INPUTSUBTITLES both{true, true};
    const Case cases[] = {
        {"matroska", false, both, ""},
        {"webm", false, both, "Not kept in this format: DVD and Blu-ray subtitles"},
        {"webm", false, {true, false}, ""},
        {"mp4", false, {false, true}, "Not kept in this format: DVD and Blu-ray subtitles"},
        {"mp4", false, none, ""},
        {"avi", false, both,
         "Not kept in this format: chapters, subtitles, recording date, recording place and "
         "camera"},
        {"avi", false, none,
         "Not kept in this format: chapters, recording date, recording place and camera"},
        {"3gp", false, both, "Not kept in this format: subtitles, recording place and camera"},
        {"flac", true, both, ""},
        {"mp3", true, both, "Not kept in this format: chapters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.muxer);
        EXPECT_EQ(LeftOutNote(QString::fromLatin1(c.muxer), c.audioOnly, c.subtitles).toStdString(),
                  c.note);
    }
}
