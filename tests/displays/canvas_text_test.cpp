// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/canvas_text.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPainter>
#include <memory>

using namespace orbiscope;

namespace {

QImage picture_of(QGraphicsScene& scene) {
    QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(0, 0, 200, 120), QRectF(0, 0, 200, 120));
    return image;
}

// A plain scene text item placed, coloured and turned like the given one.
QGraphicsSimpleTextItem* plain_copy(QGraphicsScene& scene, const QGraphicsSimpleTextItem& item) {
    auto* copy = new QGraphicsSimpleTextItem(item.text());
    copy->setFont(item.font());
    copy->setBrush(item.brush());
    copy->setTransform(item.transform());
    copy->setPos(item.pos());
    scene.addItem(copy);
    return copy;
}

}  // namespace

// Canvas text draws exactly what the plain scene text item draws, also after its text or font
// changed between two paints.
TEST(CanvasText, DrawsAsThePlainTextItem) {
    struct Case {
        QString text, changed;
        TextAnchor anchor;
        double angle;
    };
    const Case cases[] = {
        {"N", "S", TextAnchor::Centre, 0},
        {"0.25m", "12.50m", TextAnchor::End, 0},
        {"GPS: 07\nGLN: 06", "GPS: 11\nGLN: 09", TextAnchor::Centre, 0},
        {"C/N0, dB", "Не в сети", TextAnchor::Centre, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QGraphicsScene drawn, plain;
        QFont font;
        font.setPixelSize(14);
        QGraphicsSimpleTextItem* item =
            add_text(drawn, c.text, font, QColor("orange"), QPointF(100, 60), c.anchor, c.angle);
        QGraphicsSimpleTextItem* copy = plain_copy(plain, *item);
        const QImage first = picture_of(drawn);
        EXPECT_EQ(first, picture_of(plain));

        item->setText(c.changed);
        copy->setText(c.changed);
        EXPECT_EQ(picture_of(drawn), picture_of(plain));

        font.setPixelSize(18);
        item->setFont(font);
        copy->setFont(font);
        const QImage bigger = picture_of(drawn);
        EXPECT_EQ(bigger, picture_of(plain));
        EXPECT_NE(bigger, first);
    }
}

// However small a canvas scales its fonts, its text stays readable; larger fonts are kept.
TEST(CanvasText, NeverSmallerThanTheLegibleMinimum) {
    QGraphicsScene scene;
    const struct {
        int pixels;    // asked for
        int expected;  // drawn
    } cases[] = {{1, MIN_CANVAS_TEXT_PX},
                 {MIN_CANVAS_TEXT_PX - 1, MIN_CANVAS_TEXT_PX},
                 {MIN_CANVAS_TEXT_PX, MIN_CANVAS_TEXT_PX},
                 {20, 20}};
    for (const auto& c : cases) {
        QFont font;
        font.setPixelSize(c.pixels);
        font.setBold(true);
        QGraphicsSimpleTextItem* item =
            add_text(scene, QStringLiteral("N"), font, Qt::white, QPointF(50, 50));
        EXPECT_EQ(QFontInfo(item->font()).pixelSize(), c.expected) << c.pixels << " px";
        EXPECT_TRUE(item->font().bold()) << "the rest of the font stays";
    }
    QFont points;
    points.setPointSize(1);  // the smallest a canvas scales to
    EXPECT_GE(QFontInfo(add_simple_text(scene, QStringLiteral("N"), points)->font()).pixelSize(),
              MIN_CANVAS_TEXT_PX);
}
