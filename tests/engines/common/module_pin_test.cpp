// The engines pin what must outlive them: unloading VexoEncoder1 keeps its core (and the
// FFmpeg libraries under it) loaded, unloading VexoPlayer2 keeps libmpv; the engines
// themselves go, so nothing of their own state survives a reload.
#include "morvane_file_names.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fstream>
#include <string>

namespace {

bool IsMapped(const std::string& fileName)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/" + fileName) != std::string::npos)
            return true;
    }
    return false;
}

void LoadAndUnload(const std::string& fileName)
{
    const std::string path = (morvane::test::BinDir() / fileName).string();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_TRUE(IsMapped(fileName));
    dlclose(handle);
}

TEST(ModulePin, EncoderCoreOutlivesTheEntryLibrary)
{
    ASSERT_FALSE(IsMapped("libVexoEncoder1Core.so"));
    LoadAndUnload(VXE_LIBRARY_NAME);
    EXPECT_FALSE(IsMapped(VXE_LIBRARY_NAME));
    EXPECT_TRUE(IsMapped("libVexoEncoder1Core.so"));
    EXPECT_TRUE(IsMapped("libavcodec.so"));
}

TEST(ModulePin, LibmpvOutlivesThePlayerEngine)
{
    LoadAndUnload(VXP_LIBRARY_NAME);
    EXPECT_FALSE(IsMapped(VXP_LIBRARY_NAME));
    EXPECT_TRUE(IsMapped("libmpv.so"));
}

} // namespace
