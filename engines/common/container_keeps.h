#pragma once
// What of its input a container can carry over besides the picture and the sound: the
// encoder engine keeps what it can, and the program tells the user beforehand what a
// format leaves out. One table, so both say the same.
#include <string>

namespace vexocommon {

struct ContainerKeeps
{
    bool chapters = false;
    bool creationTime = false;
    bool placeAndCamera = false;   // recording location, camera make and model
    bool textSubtitles = false;    // as they are, or as the container's text codec
    bool pictureSubtitles = false; // DVD, Blu-ray: copied as they are
};

// For an FFmpeg muxer name ("matroska", "webm", "mp4", "avi", ...); nothing for an
// unknown one.
ContainerKeeps WhatContainerKeeps(const std::string& muxer);

} // namespace vexocommon
