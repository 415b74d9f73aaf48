#pragma once
// ChannelLayout: an owned AVChannelLayout, freed on every path like the other handles.
#include <string>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace vexo {

// An owned channel layout: a custom-order layout holds a map that must be freed.
class ChannelLayout
{
public:
    ChannelLayout() = default;
    explicit ChannelLayout(const AVChannelLayout& other) { Assign(other); }
    ChannelLayout(const ChannelLayout& other) { Assign(other.m_layout); }
    ChannelLayout& operator=(const ChannelLayout& other)
    {
        if (this != &other)
            Assign(other.m_layout);
        return *this;
    }
    ~ChannelLayout() { av_channel_layout_uninit(&m_layout); }

    // The usual layout for a number of channels.
    static ChannelLayout Default(int channels)
    {
        ChannelLayout layout;
        av_channel_layout_default(&layout.m_layout, channels);
        return layout;
    }
    // Copies other; false (and an empty layout) when out of memory.
    bool Assign(const AVChannelLayout& other)
    {
        av_channel_layout_uninit(&m_layout);
        return av_channel_layout_copy(&m_layout, &other) >= 0;
    }

    const AVChannelLayout& Get() const { return m_layout; }
    // For the calls that fill a layout in place.
    AVChannelLayout* Out()
    {
        av_channel_layout_uninit(&m_layout);
        return &m_layout;
    }
    int Channels() const { return m_layout.nb_channels; }
    bool operator==(const AVChannelLayout& other) const
    {
        return av_channel_layout_compare(&m_layout, &other) == 0;
    }
    // As the filters write it ("stereo", "5.1").
    std::string Text() const
    {
        char buffer[128] = {};
        av_channel_layout_describe(&m_layout, buffer, sizeof buffer);
        return buffer;
    }

private:
    AVChannelLayout m_layout = {};
};

} // namespace vexo
