// What the fetch reads of apt-get's listing to decide whether the package
// kept from the last fetch can be used again.
#include <gtest/gtest.h>

#include "navbuild/fetch.h"

using cw::navbuild::parsePrintUris;

TEST(FetchListing, ReadsNameSizeAndHashOfThePackage) {
    auto p = parsePrintUris(
        "'http://deb.debian.org/debian/pool/main/f/flightgear-data/flightgear-data-base_2020.3.16%2bdfsg-1_all.deb' "
        "flightgear-data-base_1%3a2020.3.16+dfsg-1_all.deb 1339309200 "
        "SHA256:F37bdab5ebc52c0dc622f9feead4301410a97bf6ec47bd595d3253c7681f0332\n");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->file, "flightgear-data-base_1%3a2020.3.16+dfsg-1_all.deb");
    EXPECT_EQ(p->size, 1339309200u);
    EXPECT_EQ(p->sha256, "f37bdab5ebc52c0dc622f9feead4301410a97bf6ec47bd595d3253c7681f0332");
}

TEST(FetchListing, RefusesLinesThatNameNoPlainFile) {
    for (const char* text : {"", "E: Unable to locate package x\n", "'http://a/b.deb' ../b.deb 10 SHA256:ab\n",
                             "'http://a/b.deb' dir/b.deb 10 SHA256:ab\n", "'http://a/b.deb' b.deb ten SHA256:ab\n",
                             "http://a/b.deb b.deb 10 SHA256:ab\n"})
        EXPECT_FALSE(parsePrintUris(text)) << text;
}
