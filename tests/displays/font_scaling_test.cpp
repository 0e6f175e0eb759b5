// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/font_scaling.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

using namespace orbiscope;

namespace {

QFont measuring_font() {
    QFont font = QGuiApplication::font();
    font.setPointSize(12);
    return font;
}

}  // namespace

TEST(FontScaling, ReferenceTextFillsTheWidthAtTheBaseSize) {
    const int reference = fontwidth(measuring_font(), QString(25, QLatin1Char('W')));
    ASSERT_GT(reference, 0);
    // A widget exactly as wide as the reference text gets the base size; twice as wide, twice.
    EXPECT_EQ(scale_font(reference, 8, 25).first.pointSize(), 8);
    EXPECT_EQ(scale_font(2 * reference, 8, 25).first.pointSize(), 16);
    // The maximum caps it; 0 means none.
    EXPECT_EQ(scale_font(4 * reference, 8, 25, 16).first.pointSize(), 16);
    EXPECT_EQ(scale_font(4 * reference, 8, 25, 0).first.pointSize(), 32);
}

TEST(FontScaling, TruncatesAndKeepsAtLeastOnePoint) {
    const int reference = fontwidth(measuring_font(), QString(10, QLatin1Char('W')));
    // Just short of twice the reference width: 19.99... points truncate to 19.
    EXPECT_EQ(scale_font(2 * reference - 1, 10, 10).first.pointSize(), 19);
    EXPECT_EQ(scale_font(0, 10, 10).first.pointSize(), 1);
}

TEST(FontScaling, ReturnsTheLineHeightOfTheNewFont) {
    const auto [font, height] = scale_font(500, 10, 25);
    EXPECT_EQ(height, fontheight(font));
    EXPECT_GT(height, 0);
    EXPECT_EQ(font.family(), QGuiApplication::font().family());
}

TEST(FontScaling, MeasuresInTheGivenFont) {
    QFont big = QGuiApplication::font();
    big.setPointSize(24);
    const int reference = fontwidth(big, QString(25, QLatin1Char('W')));
    EXPECT_EQ(scale_font(reference, 10, 25, 0, big).first.pointSize(), 10);
}

TEST(FontScaling, WidthOfTextDefaultsToOneW) {
    const QFont font = measuring_font();
    EXPECT_EQ(fontwidth(font), fontwidth(font, QStringLiteral("W")));
    EXPECT_GT(fontwidth(font, QStringLiteral("WW")), fontwidth(font));
}
