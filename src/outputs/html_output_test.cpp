/*
 * Checks the page as text, searching for fragments instead of comparing the whole, so that styling
 * can change freely. The shared awkward listing brings markup characters, control bytes and
 * missing values into the cells. One test covers rows, their order and escaping, the other an
 * empty listing and a limited count.
 */
#include "outputs/html_output.h"

#include <gtest/gtest.h>

#include "outputs/outputs_test_support.h"

namespace fchron {
namespace {

TEST(HtmlOutput, ARowAnUploadNewestFirstEveryTextEscaped) {
    const std::string page = htmlOutput(awkwardListing(), testContext());
    EXPECT_TRUE(
        page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">"));
    EXPECT_NE(page.find("<title>Latest uploads to The &lt;Pixel&gt; Palace</title>"),
              std::string::npos);
    const std::size_t first = page.find(
        "<tr><td class=\"file\">QUAKE106.ZIP</td><td class=\"caller\">Bob &quot;Bobcat&quot; "
        "O&#39;Neil</td><td class=\"time\">21:37:45</td><td class=\"date\">1994-11-28</td></tr>");
    const std::size_t second = page.find(
        "<td class=\"file\">&lt;B&gt;&amp;ME.TXT</td><td class=\"caller\">René ╔═╗ @X0C</td>");
    // The caret form of ESC stands in its own span, and the "[2J" after it stays ordinary text.
    const std::size_t third = page.find(
        "<td class=\"file\">ESC<span class=\"control\">^[</span>[2J.ZIP</td>"
        "<td class=\"caller\">Tab<span class=\"control\">^I</span>by</td>"
        "<td class=\"time\"><span class=\"none\">&#8212;</span></td>");
    const std::size_t fourth = page.find(
        "<td class=\"file\">EARLY.ZIP</td><td class=\"caller\">"
        "<span class=\"none\">&#8212;</span></td>");
    // These stop the test when a row is missing. npos is the largest size_t, so an absent fourth
    // row would otherwise pass as coming after the third.
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    ASSERT_NE(fourth, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_LT(third, fourth);
    // The log's total is larger than the four rows shown.
    EXPECT_NE(page.find("14 uploads in the caller log."), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    // Even a namespace or a link in the page's text would fail this.
    EXPECT_EQ(page.find("http"), std::string::npos);  // nothing fetched from elsewhere
}

TEST(HtmlOutput, NoUploadsAndCount) {
    const std::string none = htmlOutput(UploadListing{}, testContext());
    EXPECT_NE(none.find("<p>No uploads yet.</p>"), std::string::npos);
    EXPECT_EQ(none.find("<table>"), std::string::npos);
    EXPECT_NE(none.find("0 uploads in the caller log."), std::string::npos);
    // A count of one keeps the newest upload and cuts off the rest.
    const std::string one = htmlOutput(awkwardListing(), testContext(1));
    EXPECT_NE(one.find("QUAKE106.ZIP"), std::string::npos);
    EXPECT_EQ(one.find("EARLY.ZIP"), std::string::npos);
}

}  // namespace
}  // namespace fchron
