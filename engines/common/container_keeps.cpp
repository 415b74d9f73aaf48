#include "container_keeps.h"

namespace vexocommon {

ContainerKeeps WhatContainerKeeps(const std::string& muxer)
{
    ContainerKeeps keeps;
    if (muxer == "matroska") {
        keeps = {true, true, true, true, true};
    } else if (muxer == "webm") {
        keeps = {true, true, true, true, false}; // text as WebVTT
    } else if (muxer == "mp4" || muxer == "mov" || muxer == "ipod") {
        keeps = {true, true, true, true, false}; // text as MP4's own
    } else if (muxer == "psp" || muxer == "3gp" || muxer == "3g2") {
        // The same file family: a chapter track and the movie's date, no place or camera.
        keeps = {true, true, false, false, false};
    } else if (muxer == "ogg" || muxer == "oga" || muxer == "opus" || muxer == "flac") {
        keeps.chapters = true; // as comments of the stream
    }
    return keeps;
}

} // namespace vexocommon
