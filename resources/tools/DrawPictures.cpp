// Draws the program's pictures (resources/style/*.png). They are plain
// drawings of our own; run this after changing one and commit the PNGs:
//   cmake --build build --target ZzDrawPictures
//   QT_QPA_PLATFORM=offscreen build/bin/ZzDrawPictures resources/style
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

const QColor kOutline(40, 60, 90);
const QColor kSteel(150, 170, 190);
const QColor kBlue(60, 130, 200);
const QColor kYellow(245, 200, 20);

// A transparent picture of the size, drawn smoothly by `draw`.
QImage Draw(int width, int height, const std::function<void(QPainter &)> &draw)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so without this fill, leftovers would show wherever
    // nothing is drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Each picture gets a fresh painter, so pens, brushes and the transform set by Arrow do not
    // carry over to the next.
    draw(p);
    return image;
}

// A yellow exclamation mark in a yellow ring.
void Tip(QPainter &p)
{
    p.setPen(QPen(kYellow, 22));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so 22 units of width around 18 to 238 cover 7 to 249 and
    // stay inside the 256 square.
    p.drawEllipse(QRectF(18, 18, 220, 220));
    p.setPen(Qt::NoPen);
    p.setBrush(kYellow);
    QPolygonF bar;
    // The bar narrows from 36 units at the top to 20 at the bottom; the dot below is 36 wide and
    // shares its centre line, x = 128.
    bar << QPointF(110, 60) << QPointF(146, 60) << QPointF(138, 158) << QPointF(118, 158);
    p.drawPolygon(bar);
    p.drawEllipse(QRectF(110, 170, 36, 36));
}

// An unlit sensor lamp.
void SensorOff(QPainter &p)
{
    // The gradient's centre lies up and left of the lamp's own centre at (32, 32), which makes the
    // highlight look lit from that side.
    QRadialGradient glow(QPointF(26, 24), 30);
    glow.setColorAt(0, QColor(225, 225, 225));
    glow.setColorAt(1, QColor(140, 140, 140));
    p.setPen(QPen(QColor(90, 90, 90), 3));
    p.setBrush(glow);
    p.drawEllipse(QRectF(5, 5, 54, 54));
}

// The program's own mark: a wafer crossed by a laser line.
void Mark(QPainter &p)
{
    p.setPen(QPen(kOutline, 6));
    p.setBrush(QColor(200, 215, 235));
    p.drawEllipse(QRectF(50, 20, 140, 140));
    p.setPen(QPen(QColor(220, 40, 40), 10, Qt::SolidLine, Qt::RoundCap));
    // The line's midpoint is (120, 90), the centre of both the circle and the 240 by 180 picture.
    p.drawLine(QPointF(20, 150), QPointF(220, 30));
}

// A cassette: an open box with shelves.
void Cassette(QPainter &p)
{
    p.setPen(QPen(kOutline, 8));
    p.setBrush(QColor(225, 232, 240));
    p.drawRoundedRect(QRectF(40, 24, 176, 208), 10, 10);
    p.setPen(QPen(kSteel, 6));
    for (int i = 0; i < 8; ++i) {
        // Shelves run from y = 52 to 52 + 7 * 22 = 206, inside the box's 24 to 232; changing the
        // count or the step has to keep that.
        const qreal y = 52 + i * 22;
        p.drawLine(QPointF(60, y), QPointF(196, y));
    }
}

// A thick arrow; `angle` turns it from pointing right.
void Arrow(QPainter &p, qreal angle)
{
    // Moving the origin before rotating turns the arrow about the picture's centre; in the
    // opposite order it would swing around the top left corner. As y grows downwards, positive
    // angles turn clockwise, so 90 points down.
    p.translate(128, 128);
    p.rotate(angle);
    QPolygonF arrow;
    arrow << QPointF(-100, -30) << QPointF(20, -30) << QPointF(20, -80) << QPointF(105, 0)
          << QPointF(20, 80) << QPointF(20, 30) << QPointF(-100, 30);
    p.setPen(QPen(kOutline, 6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(kBlue);
    p.drawPolygon(arrow);
}

// A work table seen from the side: a chuck on a base with a wafer on it.
void Table(QPainter &p)
{
    p.setPen(QPen(kOutline, 6));
    p.setBrush(kSteel);
    p.drawRect(QRectF(30, 170, 196, 50));
    // The parts are stacked by shared edges: the column ends at 170 where the base starts, the
    // plate at 120 and the wafer at 96. Moving one means moving those above it.
    p.drawRect(QRectF(100, 120, 56, 50));
    p.setBrush(QColor(200, 215, 235));
    p.drawRect(QRectF(40, 96, 176, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 90, 160));
    p.drawRect(QRectF(56, 86, 144, 10));
}

// Two layers pulled apart.
void Separation(QPainter &p)
{
    p.setPen(QPen(kOutline, 6));
    p.setBrush(QColor(200, 215, 235));
    p.drawRect(QRectF(30, 60, 196, 28));
    p.setBrush(QColor(110, 90, 160));
    p.drawRect(QRectF(30, 168, 196, 28));
    p.setPen(QPen(kBlue, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(128, 100), QPointF(128, 156));
    QPolygonF head;
    head << QPointF(104, 118) << QPointF(128, 96) << QPointF(152, 118);
    // A polyline stays open and unfilled; drawPolygon would close the head and fill it with the
    // current brush.
    p.drawPolyline(head);
}

// A nozzle spraying onto a wafer.
void Cleaning(QPainter &p)
{
    p.setPen(QPen(kOutline, 6));
    p.setBrush(kSteel);
    p.drawRect(QRectF(108, 20, 40, 60));
    QPolygonF nozzle;
    nozzle << QPointF(108, 80) << QPointF(148, 80) << QPointF(138, 100) << QPointF(118, 100);
    p.drawPolygon(nozzle);
    p.setPen(QPen(QColor(60, 170, 230), 6, Qt::DotLine, Qt::RoundCap));
    // The jets fan out from one point to x = 68, 98, 128, 158 and 188, all within the wafer's 40
    // to 216, and stop 8 units above it.
    for (int dx : {-60, -30, 0, 30, 60})
        p.drawLine(QPointF(128, 108), QPointF(128 + dx, 196));
    p.setPen(QPen(kOutline, 6));
    p.setBrush(QColor(110, 90, 160));
    p.drawRect(QRectF(40, 204, 176, 20));
}

// The machine seen from above: cassettes, robot, aligners, laser table,
// separation and cleaning tables.
void Layout(QPainter &p)
{
    // This picture alone gets an opaque background. The rectangle repeats the 500 by 570 size from
    // the table in main, so the two must change together.
    p.fillRect(QRect(0, 0, 500, 570), QColor(250, 250, 250));
    QFont font(QStringLiteral("Microsoft YaHei"));
    // A pixel size keeps the labels fitting their boxes whatever resolution the image reports. If
    // the font family is missing, Qt substitutes another, so the text may look different between
    // machines.
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QPen(kOutline, 4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 6, 488, 558));

    // Sets pen and brush on every call, so stations do not depend on drawing order; the painter is
    // left with the last fill, which is why the robot sets its own.
    auto station = [&](const QRectF &r, const QColor &fill, const QString &name) {
        p.setPen(QPen(kOutline, 3));
        p.setBrush(fill);
        p.drawRoundedRect(r, 6, 6);
        p.setPen(kOutline);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, name);
    };
    const QColor cass(225, 232, 240);
    // The boxes are 130 wide and start 155 apart, leaving gaps of 25 and equal margins of 24 to
    // the frame on both sides.
    station(QRectF(30, 470, 130, 70), cass, QString::fromUtf8("料盒1"));
    station(QRectF(185, 470, 130, 70), cass, QString::fromUtf8("料盒2"));
    station(QRectF(340, 470, 130, 70), cass, QString::fromUtf8("料盒3"));
    station(QRectF(30, 300, 110, 110), QColor(235, 225, 245), QString::fromUtf8("寻边器"));
    station(QRectF(360, 300, 110, 110), QColor(235, 225, 245), QString::fromUtf8("寻边平台"));
    station(QRectF(30, 30, 140, 150), QColor(255, 230, 220), QString::fromUtf8("激光平台"));
    station(QRectF(190, 30, 120, 150), QColor(225, 245, 230), QString::fromUtf8("剥离平台"));
    station(QRectF(330, 30, 140, 150), QColor(220, 240, 250), QString::fromUtf8("清洗机"));

    // The robot in the middle, with its arm.
    p.setPen(QPen(kOutline, 3));
    p.setBrush(kSteel);
    p.drawEllipse(QPointF(250, 330), 60, 60);
    p.setPen(QPen(kOutline, 14, Qt::SolidLine, Qt::RoundCap));
    // The round cap adds 7 units, so the arm reaches down to y = 269 and meets the robot's circle,
    // whose top is at 270.
    p.drawLine(QPointF(250, 262), QPointF(250, 215));
    p.setPen(kOutline);
    p.drawText(QRectF(190, 300, 120, 60), Qt::AlignCenter, QString::fromUtf8("机械手"));
}

}  // namespace

int main(int argc, char *argv[])
{
    // Qt needs the application object before fonts can be used, and Layout draws text.
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    struct Picture
    {
        const char *file;
        int width;
        int height;
        // std::function lets the table hold plain functions as well as the lambdas that fix
        // Arrow's angle.
        std::function<void(QPainter &)> draw;
    };
    // The drawings use fixed coordinates and nothing is scaled, so a size changed here only crops
    // the picture or adds empty space.
    const Picture pictures[] = {
        {"logo_tip.png", 256, 256, Tip},
        {"logo_no.png", 64, 64, SensorOff},
        {"logo_vomra.png", 240, 180, Mark},
        {"logo_loadport.png", 256, 256, Cassette},
        {"logo_down.png", 256, 256, [](QPainter &p) { Arrow(p, 90); }},
        {"logo_left.png", 256, 256, [](QPainter &p) { Arrow(p, 0); }},
        {"logo_platform.png", 256, 256, Table},
        {"logo_saparate.png", 256, 256, Separation},
        {"logo_clean.png", 256, 256, Cleaning},
        {"logo_mainLayout.png", 500, 570, Layout},
    };
    int failures = 0;
    for (const auto &picture : pictures) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(picture.file);
        // A failed save is reported and counted, but the loop goes on, so one run names every file
        // that could not be written and still exits with 1.
        if (!Draw(picture.width, picture.height, picture.draw).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
