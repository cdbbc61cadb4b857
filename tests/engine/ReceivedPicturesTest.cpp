/*
 * Tests the engine's store of received pictures, which keeps bytes by slot and hands out a name
 * for them, and its reading of a PNG's size. pngHeader builds just the signature and the start of
 * the first chunk, 29 bytes in all, so no picture file is needed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/ReceivedPictures.h"

namespace {

using engine::ReceivedPictures;

std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores numbers high byte first: 500 becomes 00 00 01 f4.
    for (const std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((value >> shift) & 0xff));
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

TEST(ReceivedPicturesTest, ANewPictureForASlotGetsANewNameAndTheOldBytesGo) {
    engine::Engine engine;
    ReceivedPictures& pictures = ReceivedPictures::of(engine);
    EXPECT_EQ(&ReceivedPictures::of(engine), &pictures) << "one set of pictures per engine";
    const std::string first = pictures.put("kyc/pan", "first");
    const std::string other = pictures.put("kyc/bank", "other");
    EXPECT_TRUE(ReceivedPictures::isReceived(first));
    EXPECT_FALSE(ReceivedPictures::isReceived("cards/12"));
    const std::string second = pictures.put("kyc/pan", "second");
    EXPECT_NE(second, first);
    EXPECT_EQ(pictures.find(first), nullptr);
    ASSERT_NE(pictures.find(second), nullptr);
    EXPECT_EQ(*pictures.find(second), "second");
    EXPECT_EQ(*pictures.find(other), "other");
    EXPECT_EQ(pictures.nameOf("kyc/pan"), second);
    EXPECT_EQ(pictures.nameOf("nothing"), "");
    EXPECT_EQ(pictures.size(), 2u);
}

TEST(ReceivedPicturesTest, APngsSizeIsReadFromItsHeaderAndAnythingElseHasNone) {
    const auto size = ReceivedPictures::pngSize(pngHeader(500, 316));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 500);
    EXPECT_EQ(size->height, 316);
    // The height ends at byte 24, so the cut at 23 leaves it one byte short. 0x80000000 is one
    // above PNG's largest allowed width.
    for (const std::string& bytes :
         {std::string(), std::string("GIF89a......................"), pngHeader(500, 316).substr(0, 23),
          pngHeader(0, 10), pngHeader(10, 0), pngHeader(0x80000000u, 1),
          std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDX", 16) + std::string(13, '\x01')})
        EXPECT_FALSE(ReceivedPictures::pngSize(bytes)) << bytes.size();
}

}  // namespace
