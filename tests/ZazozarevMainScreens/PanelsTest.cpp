/*
 * Builds four of the program's panels and compares them with fixed expectations: form settings,
 * scene rectangles, chart points, the clock and painted pixels. The style sheet is loaded first
 * and applied to the whole application, so the later tests see the widgets as styled. Each test
 * constructs its own panels and finds their widgets by object name, so no panel is shared between
 * tests. The laser table is judged on grabbed images with the progress set by hand, while a
 * separate test lets its timer run and counts the ticks.
 */
#include "CassUI.h"
#include "FdcParamUI.h"
#include "GlobalDefine.h"
#include "MachineDrawingUI.h"
#include "MyCassLayerRect.h"
#include "MyChartView.h"
#include "WorkPlatFormUI.h"

#include "GuiTestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <climits>
#include <memory>

using namespace QtCharts;

namespace {

// The search covers all descendants, so the nesting of layouts and containers in a form does not
// matter. A miss is logged by name before null is returned, which tells a renamed widget from
// other failures in the output. The widget stays owned by its panel.
template <typename T>
T *Child(QWidget *parent, const char *name)
{
    T *child = parent->findChild<T *>(QString::fromLatin1(name));
    if (!child)
        qWarning("no child %s", name);
    return child;
}

// The slot rectangles of a scene, top to bottom.
QList<MyCassLayerRect *> Layers(QGraphicsScene *scene)
{
    // QGraphicsScene::items() answers in stacking order, which says nothing about position, hence
    // the sort. Comparing rect().y() is enough because the slots keep their place in the rectangle
    // itself and leave pos() at (0, 0). The pointers are borrowed and are valid while the panel
    // lives.
    QList<MyCassLayerRect *> layers;
    for (QGraphicsItem *item : scene->items())
        if (auto *layer = dynamic_cast<MyCassLayerRect *>(item))
            layers << layer;
    std::sort(layers.begin(), layers.end(),
              [](MyCassLayerRect *a, MyCassLayerRect *b) { return a->rect().y() < b->rect().y(); });
    return layers;
}

// The margins accept slightly blended colours. No pixel can pass both this and HasRed, since one
// wants red below 40 and the other above 100; white fails both on its green of 255.
bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 40 && qGreen(c) < 40; }
// The blue part is deliberately not looked at: an anti-aliased row edge over the blue disc mixes
// to something like (127, 0, 127) and still counts as red.
bool HasRed(QRgb c) { return qRed(c) > 100 && qGreen(c) < 40; }

}  // namespace

// QTest runs the private slots in the order declared and pairs a slot with the one of the same
// name ending in _data, calling it once for each row. initTestCase runs before them all.
class PanelsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Registers the compiled-in resources under their ":/" paths. It has to come before the
        // style sheet is opened, because otherwise the path might not exist yet when the resources
        // are linked in from a library.
        Q_INIT_RESOURCE(Zazozarev);
        // The panels are shown under the program's style sheet.
        QFile sheet(QStringLiteral(":/Zazozarev/style/global.qss"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }

    void styleSheetRules()
    {
        // Read back from the application, so this depends on initTestCase having set it. The rules
        // are matched as exact text, including spaces, so even reformatting the sheet fails here.
        const QString sheet = qApp->styleSheet();
        for (const char *rule : {"background-color: rgb(255, 255, 255);", "background-color: rgb(168, 221, 255);",
                                 "border-radius: 10px;", "alternate-background-color: #F2F8FF;",
                                 "font-family: \"Microsoft YaHei\";"})
            QVERIFY2(sheet.contains(QLatin1String(rule)), rule);
    }

    // The forms' own settings: window title and designed size, then each
    // widget's font, height bounds, style sheet and alignment.
    void panelForms_data()
    {
        // The column types must match the values streamed into each row, and the names those given
        // to QFETCH. A pointSize of -1 means that neither size nor boldness is compared for that
        // row, and a minHeight of 0 is Qt's default of no lower bound.
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<int>("minHeight");
        QTest::addColumn<int>("maxHeight");  // -1: not bounded
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("centred");
        const QString title = QStringLiteral("background-color: rgb(220, 255, 255);");
        const QString blue = QStringLiteral("background-color: rgb(168, 221, 255);");
        // A null string compares equal to the empty style sheet of a widget that sets none of its
        // own; the application's sheet does not appear in QWidget::styleSheet().
        const QString none;
        QTest::newRow("cass title") << "CassUI" << "label_2" << 12 << true << 50 << -1 << title << true;
        QTest::newRow("cass paper") << "CassUI" << "label" << 10 << true << 40 << -1 << blue << true;
        QTest::newRow("cass 1") << "CassUI" << "label_3" << 10 << true << 40 << -1 << blue << true;
        QTest::newRow("cass 2") << "CassUI" << "label_6" << 10 << true << 40 << -1 << blue << true;
        QTest::newRow("fdc title") << "FdcParamUI" << "label" << 12 << true << 40 << -1 << title << true;
        QTest::newRow("fdc clock") << "FdcParamUI" << "dateTimeEdit" << 11 << true << 30 << -1 << none << true;
        QTest::newRow("fdc recipe") << "FdcParamUI" << "label_2" << 11 << true << 0 << -1 << none << true;
        QTest::newRow("fdc ppid") << "FdcParamUI" << "label_4" << 11 << true << 0 << -1 << none << false;
        QTest::newRow("fdc ppid field") << "FdcParamUI" << "lineEdit_2" << 11 << false << 0 << -1 << none << false;
        QTest::newRow("fdc power") << "FdcParamUI" << "label_3" << 11 << true << 0 << -1 << none << false;
        QTest::newRow("fdc power field") << "FdcParamUI" << "lineEdit" << 11 << false << 0 << -1 << none << false;
        QTest::newRow("fdc chart") << "FdcParamUI" << "widget" << -1 << false << 300 << -1 << none << false;
        QTest::newRow("drawing title") << "MachineDrawingUI" << "label_2" << 12 << true << 40 << 40 << title << true;
        QTest::newRow("table title") << "WorkPlatFormUI" << "label" << 12 << true << 40 << -1 << title << true;
        QTest::newRow("table time") << "WorkPlatFormUI" << "label_2" << 10 << true << 0 << -1 << none << false;
        QTest::newRow("table set") << "WorkPlatFormUI" << "label_3" << 10 << true << 0 << -1 << none << false;
        QTest::newRow("table now") << "WorkPlatFormUI" << "label_4" << 10 << true << 0 << -1 << none << false;
    }

    void panelForms()
    {
        QFETCH(QString, panel);
        QFETCH(QString, object);
        QFETCH(int, pointSize);
        QFETCH(bool, bold);
        QFETCH(int, minHeight);
        QFETCH(int, maxHeight);
        QFETCH(QString, style);
        QFETCH(bool, centred);
        // Held through the base class so that one body serves all four panels. The form must live
        // until the last check, as the widget looked up below belongs to it.
        std::unique_ptr<QWidget> form;
        QSize designed;
        if (panel == QLatin1String("CassUI")) {
            form.reset(new CassUI());
            designed = QSize(1141, 832);
        } else if (panel == QLatin1String("FdcParamUI")) {
            form.reset(new FdcParamUI());
            designed = QSize(1206, 835);
        } else if (panel == QLatin1String("MachineDrawingUI")) {
            form.reset(new MachineDrawingUI());
            designed = QSize(1000, 647);
        } else {
            // The second argument is the tick interval in milliseconds. An hour keeps the timer
            // from advancing the picture while the form is examined.
            form.reset(new WorkPlatFormUI(nullptr, 3600 * 1000));
            designed = QSize(1255, 907);
        }
        // Also guards the table of rows: a misspelt panel name falls into the last branch above
        // and is caught by the title.
        QCOMPARE(form->windowTitle(), panel);
        QCOMPARE(form->size(), designed);
        QWidget *w = form->findChild<QWidget *>(object);
        QVERIFY(w);
        if (pointSize > 0) {
            QCOMPARE(w->font().pointSize(), pointSize);
            QCOMPARE(w->font().bold(), bold);
        }
        QCOMPARE(w->minimumHeight(), minHeight);
        // QWIDGETSIZE_MAX is the maximum Qt gives a widget that sets none, so a row with -1
        // asserts that the form leaves the height free.
        QCOMPARE(w->maximumHeight(), maxHeight < 0 ? QWIDGETSIZE_MAX : maxHeight);
        QCOMPARE(w->styleSheet(), style);
        // Labels and spin boxes, which include QDateTimeEdit, have no common alignment() in a base
        // class, so each is asked through its own type. Any other widget is taken as left-aligned,
        // and its row must therefore say false.
        Qt::Alignment alignment;
        if (auto *label = qobject_cast<QLabel *>(w))
            alignment = label->alignment();
        else if (auto *edit = qobject_cast<QAbstractSpinBox *>(w))
            alignment = edit->alignment();
        else
            alignment = Qt::AlignLeft | Qt::AlignVCenter;
        // Qt::AlignCenter means centred both ways. A label centred horizontally but aligned to the
        // top counts as not centred.
        QCOMPARE(alignment == Qt::AlignCenter, centred);
    }

    void cassetteColumns()
    {
        // Slots are numbered from the bottom while the scene's y grows downwards. With 25 slots of
        // height 20, i = 0 lies at y 0 and is slot 25, and i = 24 lies at y 480 and is slot 1.
        CassUI panel;
        QCOMPARE(Child<QLabel>(&panel, "label_2")->text(), QString::fromUtf8("实时运行数据"));
        QCOMPARE(Child<QLabel>(&panel, "label")->text(), QString::fromUtf8("剩余纸张数量：0"));
        QCOMPARE(Child<QLabel>(&panel, "label_3")->text(), QStringLiteral("CASS1"));
        QCOMPARE(Child<QLabel>(&panel, "label_6")->text(), QStringLiteral("CASS2"));
        QGraphicsScene *first = Child<QGraphicsView>(&panel, "graphicsView_cass1")->scene();
        QGraphicsScene *second = Child<QGraphicsView>(&panel, "graphicsView_cass3")->scene();
        QVERIFY(first && second);
        QVERIFY(first != second);
        for (QGraphicsScene *scene : {first, second}) {
            // Counting all items, and then the slot rectangles among them, proves that the scene
            // holds nothing else.
            QCOMPARE(scene->items().size(), CASS_SLOT_COUNT);
            const QList<MyCassLayerRect *> layers = Layers(scene);
            QCOMPARE(layers.size(), CASS_SLOT_COUNT);
            for (int i = 0; i < layers.size(); ++i) {
                MyCassLayerRect *layer = layers[i];
                QCOMPARE(layer->rect(), QRectF(0, 20 * i, 510, 20));
                QCOMPARE(layer->pos(), QPointF(0, 0));
                QCOMPARE(layer->SlotNumber(), CASS_SLOT_COUNT - i);
                QCOMPARE(layer->brush(), QBrush(CASS_SLOT_COLOR));
                QCOMPARE(layer->pen(), QPen());
                QCOMPARE(layer->scene(), scene);
            }
            // Literal numbers on purpose: the loop above is written in terms of CASS_SLOT_COUNT
            // and would follow a changed constant, whereas these pin it to 25.
            QCOMPARE(layers.first()->SlotNumber(), 25);
            QCOMPARE(layers.last()->rect().y(), 480.0);
            QCOMPARE(layers.last()->SlotNumber(), 1);
        }
        // The columns share no rectangle.
        for (QGraphicsItem *item : first->items())
            QVERIFY(!second->items().contains(item));
    }

    // The slot label is painted into the middle of its rectangle.
    void cassetteSlotPainted()
    {
        CassUI panel;
        QGraphicsScene *scene = Child<QGraphicsView>(&panel, "graphicsView_cass1")->scene();
        // Image and source rectangle have the same size, so the scene is rendered one to one and
        // scene coordinates can be used as pixel coordinates. The column is 25 * 20 = 500 high.
        QImage image(510, 500, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene->render(&painter, QRectF(0, 0, 510, 500), QRectF(0, 0, 510, 500));
        painter.end();
        const QRgb fill = CASS_SLOT_COLOR.rgb();
        QCOMPARE(image.pixel(20, 10), fill);          // left part of the top slot
        // The window of 40 by 12 pixels surrounds (255, 10), the centre of the 510 by 20 top slot.
        // The threshold of 10 dark pixels asks for some text there without depending on the exact
        // font.
        int dark = 0;
        for (int x = 235; x < 275; ++x)
            for (int y = 4; y < 16; ++y)
                if (qGray(image.pixel(x, y)) < 100)
                    ++dark;
        QVERIFY2(dark > 10, "no text in the middle of the top slot");
    }

    // The rectangles belong to the lists: they are gone, each out of its
    // scene, before either scene is deleted.
    void cassetteDestroysRectanglesFirst()
    {
        // Created with new so that the test decides when destruction happens and can look at the
        // result afterwards. The lambdas hold a reference to order, which therefore has to be
        // declared here and outlive the panel.
        auto *panel = new CassUI();
        QStringList order;
        int rects = 0;
        for (const char *name : {"graphicsView_cass1", "graphicsView_cass3"}) {
            QGraphicsScene *scene = Child<QGraphicsView>(panel, name)->scene();
            connect(scene, &QObject::destroyed, [&order, scene]() {
                order << QStringLiteral("scene");
                Q_UNUSED(scene);
            });
            for (MyCassLayerRect *layer : Layers(scene)) {
                ++rects;
                connect(layer, &QObject::destroyed, [&order]() { order << QStringLiteral("rect"); });
            }
        }
        QCOMPARE(rects, 2 * CASS_SLOT_COUNT);
        delete panel;
        QStringList expected;
        for (int i = 0; i < rects; ++i)
            expected << QStringLiteral("rect");
        // A scene deletes the items still in it before announcing its own end, which would record
        // 25 rects, a scene, 25 rects and a scene. Both scenes standing after all 50 rects shows
        // that the rectangles went first.
        expected << QStringLiteral("scene") << QStringLiteral("scene");
        QCOMPARE(order, expected);
    }

    void chartSeries()
    {
        // The panel reads the clock while it is built, so the exact times are unknown. Taking the
        // time on both sides gives bounds that hold however slow the construction is.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        FdcParamUI panel;
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        auto *view = Child<MyChartView>(&panel, "widget");
        QChart *chart = view->chart();
        QVERIFY(chart);
        QCOMPARE(chart->title(), QString::fromUtf8("功率折线图"));
        QVERIFY(!chart->legend()->isVisible());
        QVERIFY(view->renderHints() & QPainter::Antialiasing);
        // The view shows the power chart alone.
        int charts = 0;
        for (QGraphicsItem *item : view->scene()->items())
            if (dynamic_cast<QChart *>(item))
                ++charts;
        QCOMPARE(charts, 1);
        const QList<QAbstractSeries *> all = chart->series();
        QCOMPARE(all.size(), 3);

        // One list for each series, in the order they were added to the chart. The values are
        // small whole numbers, so comparing them as qreal is exact.
        const QList<qreal> expected[3] = {{13, 12, 13, 12, 13, 12}, {15, 15, 15, 15, 15, 15}, {8, 8, 8, 8, 8, 8}};
        for (int s = 0; s < 3; ++s) {
            auto *series = qobject_cast<QLineSeries *>(all[s]);
            QVERIFY(series);
            const QVector<QPointF> points = series->pointsVector();
            QCOMPARE(points.size(), 6);
            QList<qreal> values;
            for (int i = 0; i < points.size(); ++i) {
                values << points[i].y();
                const qint64 t = static_cast<qint64>(points[i].x());
                // The points are spaced one second apart, starting one second after construction.
                // For a panel built at T, i = 0 stands at T + 1000 and i = 5 at T + 6000.
                QVERIFY(t >= before + 1000 * (i + 1));
                QVERIFY(t <= after + 1000 * (i + 1));
            }
            QCOMPARE(values, expected[s]);
            // Each series hangs on the one time axis and the one value axis.
            QCOMPARE(series->attachedAxes().size(), 2);
        }

        const QList<QAbstractAxis *> horizontal = chart->axes(Qt::Horizontal);
        QCOMPARE(horizontal.size(), 1);
        auto *time = qobject_cast<QDateTimeAxis *>(horizontal.first());
        QVERIFY(time);
        QCOMPARE(time->format(), QStringLiteral("hh:mm:ss"));
        // The lists are compared in order, so the value axis has to be attached before the time
        // axis.
        for (QAbstractSeries *series : all)
            QCOMPARE(series->attachedAxes(), (QList<QAbstractAxis *>{chart->axes(Qt::Vertical).first(), time}));
        // For a panel built at T the axis runs from T - 1000 to T + 10000, which makes 11000 ms
        // and leaves room around the points at T + 1000 to T + 6000.
        const qint64 span = time->min().msecsTo(time->max());
        QCOMPARE(span, qint64(11000));
        QVERIFY(time->min().toMSecsSinceEpoch() >= before - 1000);
        QVERIFY(time->max().toMSecsSinceEpoch() <= after + 10000);

        const QList<QAbstractAxis *> vertical = chart->axes(Qt::Vertical);
        QCOMPARE(vertical.size(), 1);
        auto *value = qobject_cast<QValueAxis *>(vertical.first());
        QVERIFY(value);
        QCOMPARE(value->min(), 0.0);
        QCOMPARE(value->max(), 15.0);

        QVERIFY(Child<QLineEdit>(&panel, "lineEdit")->text().isEmpty());
        QVERIFY(Child<QLineEdit>(&panel, "lineEdit_2")->text().isEmpty());
        QCOMPARE(Child<QLabel>(&panel, "label")->text(), QString::fromUtf8("FDC等实时参数"));
        QCOMPARE(Child<QLabel>(&panel, "label_3")->text(), QString::fromUtf8("功率："));
    }

    // The clock shows seconds and follows the wall clock.
    void chartClock()
    {
        FdcParamUI panel;
        auto *clock = Child<QDateTimeEdit>(&panel, "dateTimeEdit");
        QCOMPARE(clock->displayFormat(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QDateTime shown = clock->dateTime();
        QVERIFY(qAbs(shown.msecsTo(QDateTime::currentDateTime())) < 1000);
        // Waiting for a change of second proves that the clock moves by itself; 2500 ms leaves
        // room for more than one full second.
        QVERIFY(guitest::WaitUntil([&]() { return clock->dateTime().time().second() != shown.time().second(); }, 2500));
        // Ticks every 100 ms: within 200 ms of a new second the display has it.
        const QTime target = clock->dateTime().time().addSecs(1);
        QVERIFY(guitest::WaitUntil([&]() { return QTime::currentTime().second() == target.second(); }, 2500));
        QTest::qWait(200);
        // QTime compares milliseconds as well. The second condition accepts a display that is
        // within the target second but carries a smaller fraction than the target does.
        QVERIFY(clock->dateTime().time() >= target || clock->dateTime().time().second() == target.second());
    }

    void machineDrawing()
    {
        MachineDrawingUI panel;
        QCOMPARE(panel.maximumHeight(), 817);
        QCOMPARE(Child<QLabel>(&panel, "label_2")->text(), QString::fromUtf8("设备结构图"));
        auto *picture = Child<QLabel>(&panel, "label");
        QVERIFY(picture->text().isEmpty());
        QVERIFY(picture->hasScaledContents());
        // This is the size of the picture itself. Scaled contents stretch it to the label when
        // painting and leave the pixmap as it is.
        QCOMPARE(picture->pixmap(Qt::ReturnByValue).size(), QSize(500, 570));
    }

    void laserTablePixels_data()
    {
        // Besides ordinary values the rows go past the 201 rows of the disc in both directions.
        // INT_MAX shows up any arithmetic on the progress that would overflow before it is
        // limited.
        QTest::addColumn<int>("progress");
        QTest::newRow("none") << 0;
        QTest::newRow("one row") << 1;
        QTest::newRow("half") << 101;
        QTest::newRow("full") << 201;
        QTest::newRow("past full") << 5000;
        QTest::newRow("largest") << INT_MAX;
        QTest::newRow("negative") << -7;
    }

    void laserTablePixels()
    {
        QFETCH(int, progress);
        WorkPlatFormUI view(nullptr, 3600 * 1000);
        view.resize(1255, 907);
        view.SetProgress(progress);
        const QImage image = view.grab().toImage();
        // The expected number of red rows, limited the same way the view must do it: -7 gives 0,
        // 101 stays, and 5000 gives 201.
        const int rows = std::max(0, std::min(progress, 201));
        // Row r is drawn at y = 170 + r; a pixel row a little inside the
        // painted band is red, one past it still blue.
        for (int r : {10, 60, 100, 150, 190}) {
            // At progress 101 rows 0 to 100 are painted: the samples 10 and 60 must be red, 150
            // and 190 blue. Sample 100 is the edge, where r + 1 < rows and r > rows are both
            // false, so its blended pixel is not judged.
            const QRgb centre = image.pixel(360, 170 + r);
            if (r + 1 < rows)
                QVERIFY2(HasRed(centre), qPrintable(QStringLiteral("row %1 not red").arg(r)));
            else if (r > rows)
                QVERIFY2(IsBlue(centre), qPrintable(QStringLiteral("row %1 not blue").arg(r)));
        }
        // Outside the disc nothing is painted, at any progress.
        for (const QPoint p : {QPoint(250, 270), QPoint(470, 270), QPoint(360, 160), QPoint(360, 380), QPoint(280, 190)})
            QVERIFY2(!HasRed(image.pixel(p)) && !IsBlue(image.pixel(p)), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        // The samples above begin at row 10, so this one looks at the very top of the disc, where
        // a single row painted too early would show.
        if (rows == 0)
            QVERIFY(IsBlue(image.pixel(360, 171)));
    }

    // Row 50 (y 220) runs from x 273 to x 446; its square caps reach half a
    // pixel further, into pixels 272 and 446, and no further.
    void laserTableRowEnds()
    {
        WorkPlatFormUI view(nullptr, 3600 * 1000);
        view.resize(800, 600);
        // Progress counts rows from 0, so 51 makes row 50 at y 170 + 50 = 220 the last one
        // painted.
        view.SetProgress(51);
        const QImage image = view.grab().toImage();
        auto reddish = [&](int x) {
            const QRgb c = image.pixel(x, 220);
            // An end pixel may be covered by half in each direction, a quarter in all, which
            // leaves red about 64 above green on either blue or white. A limit of 50 still finds
            // it.
            return qRed(c) - qGreen(c) > 50;
        };
        // The scan keeps the outermost reddish pixels and starts well outside the disc on both
        // sides. If nothing is painted both stay at -1 and the comparisons fail.
        int first = -1;
        int last = -1;
        for (int x = 200; x < 520; ++x) {
            if (reddish(x)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        QCOMPARE(first, 272);
        QCOMPARE(last, 446);
        for (int x = first; x <= last; ++x)
            QVERIFY2(reddish(x), qPrintable(QString::number(x)));
        // The row below the last one painted is untouched.
        QVERIFY(IsBlue(image.pixel(300, 221)));
    }

    // A full disc looks the same whatever the progress beyond it, and the
    // disc stays where it is when the view is resized.
    void laserTableSamePicture()
    {
        WorkPlatFormUI view(nullptr, 3600 * 1000);
        // Covers the disc with a few pixels of margin. At the smallest size used, 600 by 450, the
        // crop still lies inside the view, so the compared images are equally large.
        const QRect disc(255, 165, 210, 210);
        view.resize(1255, 907);
        view.SetProgress(201);
        const QImage full = view.grab().toImage().copy(disc);
        for (int progress : {202, 36000, INT_MAX}) {
            view.SetProgress(progress);
            QCOMPARE(view.grab().toImage().copy(disc), full);
        }
        // The crop is measured from the view's top left corner, so a disc that moved or scaled
        // with the window would differ from the stored picture.
        view.resize(600, 450);
        QCOMPARE(view.grab().toImage().copy(disc), full);
        view.SetProgress(0);
        const QImage empty = view.grab().toImage().copy(disc);
        view.resize(1400, 1000);
        QCOMPARE(view.grab().toImage().copy(disc), empty);
    }

    // One row per tick, the first one tick after construction; past the full
    // disc the count stays at 201.
    void laserTableTicks()
    {
        QElapsedTimer clock;
        // Started before the view exists, so the measured time is never shorter than the view's
        // age and a slow machine cannot break the lower bounds.
        clock.start();
        WorkPlatFormUI view;
        QCOMPARE(view.Progress(), 0);
        QVERIFY(guitest::WaitUntil([&]() { return view.Progress() >= 1; }, 2000));
        // The bounds of 45 and 145 ms fit ticks of about 50 ms, once and three times, with 5 ms
        // allowed for an early timer.
        QVERIFY(clock.elapsed() >= 45);
        QVERIFY(guitest::WaitUntil([&]() { return view.Progress() >= 3; }, 2000));
        QVERIFY(clock.elapsed() >= 145);

        WorkPlatFormUI quick(nullptr, 1);
        QVERIFY(guitest::WaitUntil([&]() { return quick.Progress() == 201; }, 5000));
        // With an interval of 1 ms many more ticks would fit into this wait, so a count that ran
        // on past 201 would be noticed.
        QTest::qWait(30);
        QCOMPARE(quick.Progress(), 201);
    }

    void laserTableCaptions()
    {
        WorkPlatFormUI view;
        QCOMPARE(Child<QLabel>(&view, "label")->text(), QString::fromUtf8("解键合实时图"));
        QCOMPARE(Child<QLabel>(&view, "label_2")->text(), QString::fromUtf8("解键合所用总时间：0s"));
        QCOMPARE(Child<QLabel>(&view, "label_3")->text(), QString::fromUtf8("解键合设置次数：3次"));
        QCOMPARE(Child<QLabel>(&view, "label_4")->text(), QString::fromUtf8("解键合当前次数：1次"));
    }

    void screenshots()
    {
        CassUI cass;
        cass.resize(1141, 832);
        QVERIFY(guitest::SaveScreenshot(&cass, QStringLiteral("CassUI")));
        FdcParamUI fdc;
        fdc.resize(1206, 835);
        QVERIFY(guitest::SaveScreenshot(&fdc, QStringLiteral("FdcParamUI")));
        MachineDrawingUI drawing;
        drawing.resize(1000, 647);
        QVERIFY(guitest::SaveScreenshot(&drawing, QStringLiteral("MachineDrawingUI")));
        WorkPlatFormUI table(nullptr, 3600 * 1000);
        table.resize(1255, 907);
        // Paints rows 0 to 119, so that both colours are in the picture. The long interval keeps
        // the count there until the screenshot is saved.
        table.SetProgress(120);
        QVERIFY(guitest::SaveScreenshot(&table, QStringLiteral("WorkPlatFormUI")));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file included after it holds
// the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(PanelsTest)
#include "PanelsTest.moc"
