// The VRML 2.0 writer keeps the sky colour it is given and writes nothing for it.
#include "export/vrml2_writer.h"

#include <gtest/gtest.h>

#include "core/stream.h"

namespace {

TEST(Vrml2Writer, TheSkyColourIsStoredAndNothingIsWritten) {
    K_Vrml2Writer* writer = NewVrml2Writer();
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->SkyColour(), (RgbColor{0, 0, 0}));
    K_Stream* output = NewMemoryStream(kStreamWriting);
    ASSERT_EQ(writer->Begin(output, 1, 2.54), 0);
    writer->SetSkyColour(RgbColor{0x8000, 0x4000, 0xFFFF});
    writer->SetSkyColour(RgbColor{0x1234, 0xABCD, 0x00FF});  // the last one counts
    EXPECT_EQ(writer->SkyColour(), (RgbColor{0x1234, 0xABCD, 0x00FF}));
    EXPECT_EQ(output->Length(), 0);
    writer->End();
    output->Destroy();
    writer->Dispose();
}

}  // namespace
