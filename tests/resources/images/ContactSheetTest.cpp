// docs/images-contact-sheet.png is the sheet that ContactSheet.cmake makes of the bundle's images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/foundation/Paths.h"
#include "tests/support/DocsPicture.h"
#include "tests/support/ShellCommand.h"

namespace {

// Runs the contact-sheet CMake script in script mode (-P), passing the tool, bundle and output as
// -D definitions, then compares the sheet it wrote with the picture of the same name kept in the
// docs.
TEST(ContactSheet, TheDocsSheetShowsTheImagesAsDrawn)
{
    const std::string sheet = Paths::temp() + "/images-contact-sheet.png";
    const std::string command = shellQuoted(CMAKE_COMMAND_PATH) + " -DTOOL=" + shellQuoted(LUMENO_IMAGES_PATH) +
                                " -DBUNDLE=" + shellQuoted(LUMENO_TEST_BUNDLE_DIR) + " -DOUT=" + shellQuoted(sheet) + " -P " +
                                shellQuoted(CONTACT_SHEET_SCRIPT) + " > /dev/null";
    // A nonzero status means the script or the shell failed, and the failure message holds the
    // whole command so it can be run again by hand.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(docs_picture::matchesDocs(sheet, "images-contact-sheet.png"));
}

}  // namespace
