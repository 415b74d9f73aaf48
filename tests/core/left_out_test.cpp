// Step 2's word on what a format cannot keep, from the engine's table of containers.
#include <gtest/gtest.h>

#include "core/left_out.h"

TEST(LeftOut, SaysWhatTheContainerCannotHold)
{
    struct Case
    {
        const char* muxer;
        bool audioOnly;
        const char* note;
    };
    const Case cases[] = {
        {"matroska", false, ""},
        {"webm", false, "Not kept in this format: DVD and Blu-ray subtitles"},
        {"avi", false,
         "Not kept in this format: chapters, subtitles, recording date, recording place and "
         "camera"},
        {"3gp", false, "Not kept in this format: subtitles, recording place and camera"},
        {"flac", true, ""},
        {"mp3", true, "Not kept in this format: chapters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.muxer);
        EXPECT_EQ(LeftOutNote(QString::fromLatin1(c.muxer), c.audioOnly).toStdString(), c.note);
    }
}
