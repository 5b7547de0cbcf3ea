// The information records exactly as a host reads them: bytes at the standard's offsets.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/ffgl/plugin_info.h"

namespace {

template <typename T>
T readAt(const void* base, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(base) + offset, sizeof value);
  return value;
}

TEST(PluginInfo, InformationRecordBytes) {
  const void* record = &fx::pluginInfo();
  EXPECT_EQ(readAt<std::uint32_t>(record, 0), 2u);
  EXPECT_EQ(readAt<std::uint32_t>(record, 4), 1u);
  EXPECT_EQ(std::memcmp(static_cast<const char*>(record) + 8, "QW7T", 4), 0);
  char name[16];
  std::memcpy(name, static_cast<const char*>(record) + 12, 16);
  const char expected[16] = "Zul FX Plumora";  // 14 characters, then zero padding
  EXPECT_EQ(std::memcmp(name, expected, 16), 0);
  EXPECT_EQ(readAt<std::uint32_t>(record, 28), 1u);
}

TEST(PluginInfo, ExtendedRecordBytes) {
  const void* record = &fx::pluginInfo();
  EXPECT_EQ(readAt<std::uint32_t>(record, 32), 1u);
  EXPECT_EQ(readAt<std::uint32_t>(record, 36), 0u);
  EXPECT_STREQ(readAt<const char*>(record, 40),
               "Bold title that bursts into liquid ink streams and droplets: mono splash, red "
               "outline mirror, acid duo, blood, gold, neon.");
  EXPECT_STREQ(readAt<const char*>(record, 48), "ZulVJ - Zul FX");
  EXPECT_EQ(readAt<std::uint32_t>(record, 56), 0u);
  EXPECT_EQ(readAt<const void*>(record, 64), nullptr);
  // The addresses codes 0 and 13 hand out are the two parts of this one record.
  EXPECT_EQ(static_cast<const void*>(&fx::pluginInfo().info), record);
  EXPECT_EQ(static_cast<const void*>(&fx::pluginInfo().extended),
            static_cast<const char*>(record) + 32);
}

}  // namespace
